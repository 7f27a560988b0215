#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class ZRURLQuery;

// A URL request: URL text, method, headers, body, cache policy, time-out and how many
// redirects may be followed. A value; ZRURLConnection (or, for a plug-in, the host)
// sends it.
class ZRHTTPRequest
{
public:
    enum class CachePolicy {
        UseProtocolCachePolicy,
        ReloadIgnoringLocalCacheData,
        ReturnCacheDataElseLoad,
    };
    static constexpr double DefaultTimeoutInterval = 60.0;
    static constexpr int DefaultMaximumRedirects = 5;

    ZRHTTPRequest() = default;
    explicit ZRHTTPRequest(const QString& urlText,
                           CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy,
                           double timeoutInterval = DefaultTimeoutInterval);
    static ZRHTTPRequest requestWithURL(const QString& urlText, CachePolicy cachePolicy,
                                        double timeoutInterval);

    QString url() const { return _url; }
    QString HTTPMethod() const { return _method; }
    void setHTTPMethod(const QString& method);
    CachePolicy cachePolicy() const { return _cachePolicy; }
    double timeoutInterval() const { return _timeoutInterval; }
    void setTimeoutInterval(double seconds) { _timeoutInterval = seconds; }
    // 0: a redirect is the answer itself.
    int maximumRedirects() const { return _maximumRedirects; }
    void setMaximumRedirects(int count) { _maximumRedirects = count; }

    // Header names compare without case; the first spelling used is the one sent.
    // Line breaks are dropped from names and values, so no header can be smuggled in.
    void setValueForHTTPHeaderField(const QString& value, const QString& field);
    // Appends to a value already present, separated by a comma.
    void addValueForHTTPHeaderField(const QString& value, const QString& field);
    QString valueForHTTPHeaderField(const QString& field) const;
    QList<QPair<QString, QString>> allHTTPHeaderFields() const { return _headers; }

    QByteArray HTTPBody() const { return _body; }
    void setHTTPBody(const QByteArray& body) { _body = body; }
    // The form as the body, with "Content-Type: application/x-www-form-urlencoded".
    void setWebFormBody(const ZRURLQuery& form);

    // The standard headers of the posting services.
    void addJSONAcceptToHeader();
    void addJSONContentToHeader();
    void addXMLAcceptToHeader();
    void addXMLContentToHeader();
    // "Authorization: Basic" with the Base64 of "user:password" on one line. The password
    // is remembered as a secret of this request.
    void setUsernameAndPassword(const QString& user, const QString& password);

    // Texts that the request carries and that no log line may show (passwords, tokens
    // in a header or in the URL's query).
    void markSecret(const QString& secret);
    QStringList secrets() const { return _secrets; }

private:
    qsizetype indexOfHeader(const QString& field) const;

    QString _url;
    QString _method = QStringLiteral("GET");
    CachePolicy _cachePolicy = CachePolicy::UseProtocolCachePolicy;
    double _timeoutInterval = DefaultTimeoutInterval;
    int _maximumRedirects = DefaultMaximumRedirects;
    QList<QPair<QString, QString>> _headers;
    QByteArray _body;
    QStringList _secrets;
};
