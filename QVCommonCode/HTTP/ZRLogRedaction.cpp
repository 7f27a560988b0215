/*
 * Masks secrets in a URL's text before it is logged. redactedURL first hides a password in the
 * user info, then walks the query pairs and asks isSecretQueryKey about each name that has a
 * value. It works on the text rather than on a parsed QUrl, so what is not masked stays as
 * written.
 */
#include "ZRLogRedaction.h"

#include <QStringList>
#include <QUrl>

bool ZRLogRedaction::isSecretQueryKey(const QString& key)
{
    QString name = QUrl::fromPercentEncoding(key.toUtf8()).toLower();
    // Spellings fall together: "API-Key", "api_key" and "api%5Fkey" all become "apikey", which
    // contains "key".
    name.remove(u'_').remove(u'-').remove(u'.');
    static const QStringList parts = {
        QStringLiteral("token"),   QStringLiteral("pass"),      QStringLiteral("pwd"),
        QStringLiteral("secret"),  QStringLiteral("key"),       QStringLiteral("auth"),
        QStringLiteral("session"), QStringLiteral("signature"), QStringLiteral("credential"),
    };
    for (const QString& part : parts) {
        if (name.contains(part))
            return true;
    }
    // Too short to search for inside a name: "sig" is also in "design", so these must match whole.
    return name == QLatin1String("api") || name == QLatin1String("sig");
}

namespace {
QString redactedUserInfo(const QString& urlText)
{
    const qsizetype schemeEnd = urlText.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return urlText;
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype authorityEnd = urlText.size();
    for (const QChar end : {u'/', u'?', u'#'}) {
        const qsizetype at = urlText.indexOf(end, authorityStart);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    // The last "@" within the authority ends the user info, so a password with its own "@" is
    // masked whole.
    const qsizetype at = urlText.lastIndexOf(u'@', authorityEnd - 1);
    if (at < authorityStart)
        return urlText;
    // A colon behind the "@" starts the port, not a password.
    const qsizetype colon = urlText.indexOf(u':', authorityStart);
    if (colon < 0 || colon > at)
        return urlText;
    return urlText.left(colon + 1) + ZRLogRedaction::mask() + urlText.mid(at);
}
} // namespace

QString ZRLogRedaction::redactedURL(const QString& urlText)
{
    const QString text = redactedUserInfo(urlText);
    const qsizetype queryStart = text.indexOf(u'?');
    if (queryStart < 0)
        return text;
    qsizetype queryEnd = text.indexOf(u'#', queryStart);
    if (queryEnd < 0)
        queryEnd = text.size();
    QStringList pairs = text.mid(queryStart + 1, queryEnd - queryStart - 1).split(u'&');
    for (QString& pair : pairs) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = equals < 0 ? pair : pair.left(equals);
        if (equals >= 0 && isSecretQueryKey(key))
            pair = key + u'=' + mask();
    }
    return text.left(queryStart + 1) + pairs.join(u'&') + text.mid(queryEnd);
}
