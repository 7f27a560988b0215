#pragma once

#include "ZRHTTPReply.h"
#include "ZRHTTPRequest.h"

#include <optional>

// The HTTP transport, on libcurl (in a module opened with the first request,
// ZRCurlTransport): every request Velmora sends goes through it, the posting plug-ins'
// (through their host) and the exception reports and feedback alike.
// A send blocks its caller until the answer, a failure or the time-out, like the
// platform's synchronous loading did; meanwhile the Qt event loop keeps running without
// user input, so windows repaint and timers fire. Only https is spoken, plain http only to
// a loopback host (ZRHTTPAddress::isSecureOrLoopbackURL; a test's service double): any
// other address is refused before anything is sent, with the URL masked
// (ZRLogRedaction) in the error. TLS certificates and host names are always verified,
// the usual proxy variables (http_proxy, https_proxy, all_proxy, no_proxy) are honoured;
// a redirect is followed as far as the request allows, and never from https to http.
class ZRURLConnection
{
public:
    static ZRHTTPReply sendSynchronousRequest(const ZRHTTPRequest& request);

    // Caps every request's time-out (tests keep their waits short); none: no cap.
    static void setTimeoutCap(std::optional<double> seconds);
    static std::optional<double> timeoutCap();

    // The most a response body may hold before the transfer is abandoned.
    static constexpr qsizetype MaximumBodySize = 64 * 1024 * 1024;
};
