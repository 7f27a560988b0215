#pragma once

#include <QString>

class QUrl;
class ZRPostingHost;

// Where a plug-in's service lives. The domain of a hosted service (the part of the host
// name after the account name) is a setting of the plug-in, "<Service>ServiceDomain" in
// the user-defaults store, with the plug-in's default when absent. Credentials go over
// https; plain http is used only for loopback hosts (a service double in the tests).
class ZRServiceEndpoint
{
public:
    static QString domainSettingKey(const QString& service);
    static QString serviceDomain(ZRPostingHost& host, const QString& service,
                                 const QString& defaultDomain);

    // "https://" + account + "." + domain + path; an empty text (which no request can
    // be sent to) when the account is not a host label or the domain is not a host.
    static QString accountURL(const QString& account, const QString& domain, const QString& path);
    // The same for a service on a fixed host ("host[:port]").
    static QString hostURL(const QString& host, const QString& path);

    static bool isHostLabel(const QString& text);
    static bool isHostAndPort(const QString& text);
    static bool isLoopbackHost(const QString& hostAndPort);
    static QString schemeForHost(const QString& hostAndPort);
    // The same rule for an address given whole (a report endpoint, an update feed, a
    // download): https, or plain http to a loopback host.
    static bool isSecureOrLoopbackURL(const QUrl& url);
};
