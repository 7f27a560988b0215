#pragma once

#include "ZRHTTPRequest.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A web form as the services that take one want it ("application/x-www-form-urlencoded"):
// "name=value" fields in the order added, joined by "&". The names are the service's own
// fixed field names and go as written ("time[value]"); every value is UTF-8
// percent-encoded as a component, so "&", "=", "+", "%", spaces and letters outside ASCII
// arrive as typed and the whole body is ASCII. A value added as secret (a token inside
// the form) becomes a secret of the request, so no log line shows it.
class ZRWebForm
{
public:
    void addField(const QString& name, const QString& value);
    void addSecretField(const QString& name, const QString& value);

    QByteArray encoded() const;
    QStringList secrets() const { return _secrets; }

    // A POST of the form: "Content-Type: application/x-www-form-urlencoded", a
    // "Content-Length" of the body's bytes, the body, and the form's secrets.
    ZRHTTPRequest postRequest(
        const QString& urlText,
        ZRHTTPRequest::CachePolicy cachePolicy = ZRHTTPRequest::CachePolicy::UseProtocolCachePolicy,
        double timeoutInterval = ZRHTTPRequest::DefaultTimeoutInterval) const;

private:
    QList<QPair<QString, QString>> _fields;
    QStringList _secrets;
};
