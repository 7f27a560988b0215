/*
 * Checks a request's address, works out its time-out and hands it to the transport module. A
 * refused address returns its reason as the reply's error before the module is even resolved. The
 * time-out cap is one process-wide value, read anew for each request that is sent.
 */
#include "ZRURLConnection.h"

#include "LazyModule.h"
#include "ZRCurlTransport.h"
#include "ZRHTTPAddress.h"
#include "ZRLogRedaction.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

std::optional<double> g_timeoutCap;

QString invalidURLReason(const QString& urlText)
{
    // Strict, because QUrl would otherwise repair faulty text, while the transport is given the
    // original.
    const QUrl url(urlText, QUrl::StrictMode);
    if (urlText.isEmpty() || !url.isValid())
        return QStringLiteral("unsupported URL");
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("unsupported URL");
    if (url.host().isEmpty())
        return QStringLiteral("unsupported URL");
    // Credentials and what the user wrote never cross the network in clear.
    if (!ZRHTTPAddress::isSecureOrLoopbackURL(url))
        return QStringLiteral("Only https addresses are used: %1")
            .arg(ZRLogRedaction::redactedURL(urlText));
    return {};
}

long timeoutMilliseconds(const ZRHTTPRequest& request)
{
    double seconds = request.timeoutInterval();
    // Written this way round so that NaN, like zero and negatives, falls back to the default.
    if (!(seconds > 0))
        seconds = ZRHTTPRequest::DefaultTimeoutInterval;
    if (g_timeoutCap)
        seconds = std::min(seconds, *g_timeoutCap);
    // libcurl reads 0 as no limit, so 0.0002 s, rounded to 0, becomes 1 ms.
    return std::max(1L, long(std::lround(seconds * 1000)));
}

} // namespace

void ZRURLConnection::setTimeoutCap(std::optional<double> seconds)
{
    g_timeoutCap = seconds;
}

std::optional<double> ZRURLConnection::timeoutCap()
{
    return g_timeoutCap;
}

ZRHTTPReply ZRURLConnection::sendSynchronousRequest(const ZRHTTPRequest& request)
{
    ZRHTTPReply reply;
    if (const QString reason = invalidURLReason(request.url()); !reason.isEmpty()) {
        reply.error = reason;
        return reply;
    }
    // libcurl and the libraries it brings are loaded with the first request.
    const auto send = reinterpret_cast<ZRCurlTransport::Send>(velmora::LazyModule::resolve(
        ZRCurlTransport::moduleName, ZRCurlTransport::sendSymbol, &reply.error));
    if (!send)
        return reply;
    return send(request, timeoutMilliseconds(request));
}
