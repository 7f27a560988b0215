#pragma once

#include "ZRAccountService.h"
#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include "AlertService.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class ZRHTTPRequest;
class ZRPostingHost;
class ZRURLQuery;

// Cashboard's side of the plug-in: every request goes over https to the account's host
// under the Cashboard service domain (the setting "CashboardServiceDomain", whose default
// Cashboard.json declares) and carries the user's e-mail address and password as its first query
// parameters. The password is marked secret on every request, so no log line shows it.
class QVCashboardService : public ZRAccountService
{
public:
    QVCashboardService(ZRPostingHost& host, const QString& domain);

    // The account's URL for the path, with "email" and "password" first in its query.
    QString urlForAccount(const QString& account, const QString& path, const QString& email,
                          const QString& password, const ZRURLQuery& more) const;
    // "QVVL" + login, with the login as keychain account. The name holds no word of the
    // service: one login used for Cashboard and KashFlow shares its stored password.
    static ZRKeychainItem keychainItem(const QString& login);

    // The account info of the list fetches holds "user" and "password".
    QList<ZRListEntry> projectsForAccountWithInfo(const QVariantMap& info, const QString& account);
    // The line items of one project; none, and no request, without a project.
    QList<ZRListEntry> lineItemsForAccountWithInfo(const QVariantMap& info, const QString& account,
                                                   const QString& projectID);

    // Posts the clock's time as the setup describes; notes are the setup's "title" with
    // the time in it, or what the user made of them in the review. True on a status from
    // 200 to 299.
    bool postWithSetup(const QVariantMap& setup);

    static velmora::Alert listAlert();

private:
    ZRHTTPRequest request(const QString& url, const QString& password) const;
};
