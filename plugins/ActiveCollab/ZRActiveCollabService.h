#pragma once

#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>

class ZRPostingHost;
class ZRURLQuery;

// ActiveCollab's side of the plug-in. An installation is reached at the account text
// followed by the domain text (no separator: ".activecollab.net" for the hosted service,
// empty for an installation of the user's own whose whole host name is the account
// text). Every request goes through its one script "/api.php", whose "path_info" names
// the resource and whose "token" carries the API token.
class ZRActiveCollabService
{
public:
    // hostedDomain: the hosted service's domain without its dot.
    ZRActiveCollabService(ZRPostingHost& host, const QString& logPrefix,
                          const QString& hostedDomain);

    // The hosted service's domain, leading dot included: "." followed by the setting
    // "ActiveCollabServiceDomain" (activecollab.net by default).
    QString defaultDomain() const;
    // "/api.php" on the installation with path_info and token in the query; empty when
    // the account and domain form no host name.
    static QString apiURL(const QString& account, const QString& domain, const QString& pathInfo,
                          const QString& token);
    // "QVVL" + account, with the account as keychain account.
    static ZRKeychainItem keychainItem(const QString& account);

    // The projects at a project list URL (apiURL with "projects"); nothing that fails is
    // reported: it gives no entries.
    QList<ZRListEntry> projectsForAccount(const QString& listURL, const QString& token);
    // The id of the user the token belongs to, from the last segment of "info/logged_user";
    // empty when it could not be had.
    QString tokenOwnerUserID(const QString& account, const QString& domain, const QString& token);

    static ZRURLQuery timeRecordForm(const QString& userID, std::uint64_t seconds, const QDate& day,
                                     const QString& body, int billableStatus);
    // Posts the clock's time as the setup describes; true on a status from 200 to 299.
    bool postWithSetup(const QVariantMap& setup);

private:
    ZRPostingHost& _host;
    QString _logPrefix;
    QString _hostedDomain;
};
