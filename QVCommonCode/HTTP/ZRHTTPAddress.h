#pragma once

#include <QString>

class QUrl;

// The addresses Velmora sends to: a host name with an optional port, an account's host
// under a service domain, or a whole URL. Anything that carries a credential or what the
// user wrote goes over https; plain http is used only for loopback hosts (a test's
// service double or endpoint). An address that breaks these rules gives an empty URL,
// to which no request can be sent.
class ZRHTTPAddress
{
public:
    // "https://" + host + path; empty when the text is no "host[:port]".
    static QString hostURL(const QString& hostAndPort, const QString& path);
    // The same for the account's host under a service domain: "https://" + account + "."
    // + domain + path; empty when the account is no host label.
    static QString accountURL(const QString& account, const QString& domain, const QString& path);
    // An address given whole (a report endpoint, an update feed, a download) follows the
    // same rule: https, or plain http to a loopback host.
    static bool isSecureOrLoopbackURL(const QUrl& url);

    static bool isHostLabel(const QString& text);
    static bool isHostAndPort(const QString& text);
    static bool isLoopbackHost(const QString& hostAndPort);
    static QString schemeForHost(const QString& hostAndPort);
};
