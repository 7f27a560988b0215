/*
 * Builds up a request as a plain value for the transport to read. Headers are stored through
 * setValueForHTTPHeaderField and addValueForHTTPHeaderField, which clean the text and find an
 * existing entry without regard to case, so _headers holds each name once. The convenience methods
 * for content types, forms and credentials rest on those two, and credentials are also recorded as
 * secrets.
 */
#include "ZRHTTPRequest.h"

#include "ZRURLQuery.h"

namespace {
QString withoutLineBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    // The transport passes each header line as a C string, which a zero character would end early.
    text.remove(QChar(0));
    return text;
}

QString headerName(const QString& field)
{
    return withoutLineBreaks(field).remove(u':').trimmed();
}
} // namespace

ZRHTTPRequest::ZRHTTPRequest(const QString& urlText, CachePolicy cachePolicy,
                             double timeoutInterval)
    : _url(urlText), _cachePolicy(cachePolicy), _timeoutInterval(timeoutInterval)
{
}

ZRHTTPRequest ZRHTTPRequest::requestWithURL(const QString& urlText, CachePolicy cachePolicy,
                                            double timeoutInterval)
{
    return ZRHTTPRequest(urlText, cachePolicy, timeoutInterval);
}

void ZRHTTPRequest::setHTTPMethod(const QString& method)
{
    // Upper case matters: the transport compares with "GET", "HEAD" and "POST" exactly.
    _method = withoutLineBreaks(method).trimmed().toUpper();
}

qsizetype ZRHTTPRequest::indexOfHeader(const QString& field) const
{
    for (qsizetype i = 0; i < _headers.size(); ++i) {
        if (_headers.at(i).first.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void ZRHTTPRequest::setValueForHTTPHeaderField(const QString& value, const QString& field)
{
    const QString name = headerName(field);
    if (name.isEmpty())
        return;
    const qsizetype i = indexOfHeader(name);
    if (i < 0)
        _headers.append({name, withoutLineBreaks(value)});
    else
        _headers[i].second = withoutLineBreaks(value);
}

void ZRHTTPRequest::addValueForHTTPHeaderField(const QString& value, const QString& field)
{
    // An empty name is never stored, so it gives -1 here and setValueForHTTPHeaderField then
    // ignores it. Otherwise "a" and then "b" become "a,b".
    const qsizetype i = indexOfHeader(headerName(field));
    if (i < 0)
        setValueForHTTPHeaderField(value, field);
    else
        _headers[i].second += QStringLiteral(",") + withoutLineBreaks(value);
}

QString ZRHTTPRequest::valueForHTTPHeaderField(const QString& field) const
{
    const qsizetype i = indexOfHeader(field);
    return i < 0 ? QString() : _headers.at(i).second;
}

void ZRHTTPRequest::addJSONAcceptToHeader()
{
    addValueForHTTPHeaderField(QStringLiteral("application/vnd.tender-v1+json"),
                               QStringLiteral("Accept"));
}

void ZRHTTPRequest::addJSONContentToHeader()
{
    addValueForHTTPHeaderField(QStringLiteral("application/json"), QStringLiteral("Content-Type"));
}

void ZRHTTPRequest::addXMLAcceptToHeader()
{
    addValueForHTTPHeaderField(QStringLiteral("application/xml"), QStringLiteral("Accept"));
}

void ZRHTTPRequest::addXMLContentToHeader()
{
    addValueForHTTPHeaderField(QStringLiteral("application/xml"), QStringLiteral("Content-Type"));
}

void ZRHTTPRequest::setUsernameAndPassword(const QString& user, const QString& password)
{
    // User "a" with password "b" gives "a:b", encoded as "YTpi".
    const QByteArray credentials = (user + u':' + password).toUtf8().toBase64();
    addValueForHTTPHeaderField(QStringLiteral("Basic ") + QString::fromLatin1(credentials),
                               QStringLiteral("Authorization"));
    markSecret(password);
    // The header shows the password only in this encoded form, so masking the plain text alone
    // would miss it.
    markSecret(QString::fromLatin1(credentials));
}

void ZRHTTPRequest::setWebFormBody(const ZRURLQuery& form)
{
    // Replaces an earlier Content-Type rather than adding to it; the method is left as it is.
    setValueForHTTPHeaderField(QStringLiteral("application/x-www-form-urlencoded"),
                               QStringLiteral("Content-Type"));
    _body = form.formData();
}

void ZRHTTPRequest::markSecret(const QString& secret)
{
    if (!secret.isEmpty() && !_secrets.contains(secret))
        _secrets.append(secret);
}
