#pragma once

#include "ZRHTTPReply.h"
#include "ZRHTTPRequest.h"

#include <optional>

// The HTTP transport, on libcurl. A send blocks its caller until the answer, a failure or
// the time-out, like the platform's synchronous loading did; meanwhile the Qt event loop
// keeps running without user input, so windows repaint and timers fire. TLS
// certificates and host names are always verified, the usual proxy variables
// (http_proxy, https_proxy, all_proxy, no_proxy) are honoured, and only http and https
// are spoken; a redirect never leaves https for http.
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
