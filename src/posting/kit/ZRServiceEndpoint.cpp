/*
 * Finds the domain of a service: the user's setting without surrounding spaces, or the given
 * default when that leaves nothing.
 */
#include "ZRServiceEndpoint.h"

#include "ZRPostingHost.h"

QString ZRServiceEndpoint::domainSettingKey(const QString& service)
{
    // "Time Desk" gives the key "TimeDeskServiceDomain".
    QString key = service;
    key.remove(u' ');
    return key + QStringLiteral("ServiceDomain");
}

QString ZRServiceEndpoint::serviceDomain(ZRPostingHost& host, const QString& service,
                                         const QString& defaultDomain)
{
    const QString stored = host.setting(domainSettingKey(service)).toString().trimmed();
    return stored.isEmpty() ? defaultDomain : stored;
}
