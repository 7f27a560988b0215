/*
 * Builds one uncached form POST and blocks until the transport answers or the time-out passes.
 */
#include "QVFormPoster.h"

#include "ZRURLConnection.h"
#include "ZRURLQuery.h"

#include <QCoreApplication>

ZRHTTPReply QVPostWebForm(const QString& url, const ZRURLQuery& form, int timeoutSeconds)
{
    ZRHTTPRequest request(url, ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          timeoutSeconds);
    request.setHTTPMethod(QStringLiteral("POST"));
    // With no redirects allowed, a 3xx comes back as the reply, and the form is not sent on to
    // another address.
    request.setMaximumRedirects(0);
    request.setWebFormBody(form);
    request.setValueForHTTPHeaderField(QStringLiteral("no-cache"), QStringLiteral("Cache-Control"));
    request.setValueForHTTPHeaderField(QCoreApplication::applicationName() + u'/' +
                                           QCoreApplication::applicationVersion(),
                                       QStringLiteral("User-Agent"));
    return ZRURLConnection::sendSynchronousRequest(request);
}
