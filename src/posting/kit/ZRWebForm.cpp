/*
 * Collects form fields in order and turns them into a URL-encoded POST. A secret field is sent
 * like any other, but its value is also remembered and marked on each request built.
 */
#include "ZRWebForm.h"

#include "ZRURLQuery.h"

void ZRWebForm::addField(const QString& name, const QString& value)
{
    _fields.append({name, value});
}

void ZRWebForm::addSecretField(const QString& name, const QString& value)
{
    addField(name, value);
    // An empty value is sent but not marked, and a value shared by two fields is marked once.
    if (!value.isEmpty() && !_secrets.contains(value))
        _secrets.append(value);
}

QByteArray ZRWebForm::encoded() const
{
    QByteArray body;
    for (const auto& [name, value] : _fields) {
        // Even a field with an empty name and value writes "=", so an empty body means the first
        // field.
        if (!body.isEmpty())
            body += '&';
        // Only the value is encoded, so the name must already suit a form body: "note" with "a&b"
        // gives "note=a%26b". Encoded text is plain ASCII, so toLatin1() loses nothing.
        body += name.toUtf8() + '=' + ZRURLQuery::percentEncoded(value).toLatin1();
    }
    return body;
}

ZRHTTPRequest ZRWebForm::postRequest(const QString& urlText, ZRHTTPRequest::CachePolicy cachePolicy,
                                     double timeoutInterval) const
{
    ZRHTTPRequest request(urlText, cachePolicy, timeoutInterval);
    request.setHTTPMethod(QStringLiteral("POST"));
    const QByteArray body = encoded();
    request.setValueForHTTPHeaderField(QString::number(body.size()),
                                       QStringLiteral("Content-Length"));
    request.setValueForHTTPHeaderField(QStringLiteral("application/x-www-form-urlencoded"),
                                       QStringLiteral("Content-Type"));
    request.setHTTPBody(body);
    for (const QString& secret : _secrets)
        request.markSecret(secret);
    return request;
}
