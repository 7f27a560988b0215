#pragma once

#include "ZRAccountService.h"
#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>

class ZRPostingHost;
class ZRURLQuery;

// Tick's side of the plug-in: every request goes over https to the account's host under
// the Tick service domain (the setting "TickServiceDomain", whose default Tick.json declares) and
// carries every value, the login and password included, in its query; none has a body.
// The password is marked secret on every request and the plug-in logs nothing, so no
// log line shows it.
class ZRTickService : public ZRAccountService
{
public:
    ZRTickService(ZRPostingHost& host, const QString& domain);

    // "QVVL" + login + "@" + account + "." + the service domain (the account's whole host
    // name), with the login as keychain account.
    ZRKeychainItem keychainItem(const QString& login, const QString& account) const;

    // Lists that cannot be fetched (no answer, a refusal, garbage) are empty, silently.
    QList<ZRListEntry> projectsForAccount(const QString& login, const QString& password,
                                          const QString& account);
    // The tasks of one project; none, and no request, without a project.
    QList<ZRListEntry> tasksForProject(const QString& login, const QString& password,
                                       const QString& account, const QString& projectID);

    // The query of one entry.
    static ZRURLQuery entryQuery(const QString& login, const QString& password,
                                 const QString& taskID, std::uint64_t seconds, const QDate& day,
                                 const QString& notes);
    // Posts the clock's time as the setup describes, after the review when the setup asks
    // for one; true exactly when the service answered 200.
    bool postWithSetup(const QVariantMap& setup);

private:
    QList<ZRListEntry> list(const QString& url, const QString& password, const QString& element);
};
