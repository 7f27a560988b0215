#pragma once

#include <QString>

class ZRPostingHost;

// Where a plug-in's service lives. The domain of a hosted service (the part of the host
// name after the account name) is a setting of the plug-in, "<Service>ServiceDomain" in
// the user-defaults store, with the plug-in's default when absent. The URL itself is
// built with ZRHTTPAddress (https; plain http only for loopback hosts).
class ZRServiceEndpoint
{
public:
    static QString domainSettingKey(const QString& service);
    static QString serviceDomain(ZRPostingHost& host, const QString& service,
                                 const QString& defaultDomain);
};
