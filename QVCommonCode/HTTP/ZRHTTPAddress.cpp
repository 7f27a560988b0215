/*
 * Decides which hosts and URLs may be addressed, and builds an https or http address from a host
 * and a path. accountURL puts the account before the domain and passes the result to hostURL,
 * which checks the host and takes its scheme from isLoopbackHost. The builders answer a text that
 * fails a check with an empty string.
 */
#include "ZRHTTPAddress.h"

#include <QRegularExpression>
#include <QUrl>

bool ZRHTTPAddress::isHostLabel(const QString& text)
{
    static const QRegularExpression label(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    return label.match(text).hasMatch();
}

namespace {
QString hostPart(const QString& hostAndPort)
{
    // Brackets come first, because an IPv6 address has colons of its own: "[::1]:8080" gives
    // "::1", "localhost:8080" gives "localhost".
    if (hostAndPort.startsWith(u'[')) {
        const qsizetype end = hostAndPort.indexOf(u']');
        return end < 0 ? QString() : hostAndPort.mid(1, end - 1);
    }
    const qsizetype colon = hostAndPort.indexOf(u':');
    return colon < 0 ? hostAndPort : hostAndPort.left(colon);
}
} // namespace

bool ZRHTTPAddress::isHostAndPort(const QString& text)
{
    static const QRegularExpression host(QStringLiteral(
        "^([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*"
        "|\\[[0-9A-Fa-f:.]+\\])(:[0-9]{1,5})?$"));
    return host.match(text).hasMatch();
}

bool ZRHTTPAddress::isLoopbackHost(const QString& hostAndPort)
{
    const QString host = hostPart(hostAndPort).toLower();
    // The dot matters: "a.localhost" counts as loopback, "notlocalhost" does not.
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    static const QRegularExpression loopbackV4(
        QStringLiteral("^127\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"));
    return loopbackV4.match(host).hasMatch() || host == QLatin1String("::1") ||
           host == QLatin1String("0:0:0:0:0:0:0:1");
}

QString ZRHTTPAddress::schemeForHost(const QString& hostAndPort)
{
    return isLoopbackHost(hostAndPort) ? QStringLiteral("http") : QStringLiteral("https");
}

bool ZRHTTPAddress::isSecureOrLoopbackURL(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // QUrl gives an IPv6 host without its brackets.
    const QString host = url.host().contains(u':') ? u'[' + url.host() + u']' : url.host();
    // Without the brackets put back, hostPart would cut "::1" at its first colon and leave an
    // empty host.
    return scheme == QLatin1String("http") && isLoopbackHost(host);
}

QString ZRHTTPAddress::hostURL(const QString& host, const QString& path)
{
    if (!isHostAndPort(host))
        return {};
    return schemeForHost(host) + QStringLiteral("://") + host + path;
}

QString ZRHTTPAddress::accountURL(const QString& account, const QString& domain,
                                  const QString& path)
{
    // One label only: an account such as "a.b" or "a/b" is refused, so it cannot alter the host it
    // is joined to.
    if (!isHostLabel(account))
        return {};
    return hostURL(account + u'.' + domain, path);
}
