#pragma once

#include <QString>

class ZRPostingHost;
class ZRURLQuery;

// Where the service side of a plug-in starts from when each account of the service has
// its own host under the service's domain ("acme" under "harvestapp.com"): the host, the
// plug-in's log prefix, the domain (a setting the plug-in declares) and the account's
// URLs.
class ZRAccountService
{
public:
    ZRAccountService(ZRPostingHost& host, const QString& logPrefix, const QString& domain);

    // The account's URL for a path; empty for an account that is no host label.
    QString urlForAccount(const QString& account, const QString& path) const;
    // The same with a query; empty as well for an account that is no host label.
    QString urlForAccount(const QString& account, const QString& path,
                          const ZRURLQuery& query) const;

protected:
    ZRPostingHost& _host;
    QString _logPrefix;
    QString _domain;
};
