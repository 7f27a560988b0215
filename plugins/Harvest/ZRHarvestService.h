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

// Harvest's side of the plug-in: its host names, its keychain item, its lists and its
// time entry. Every request goes to the account's host under the Harvest service domain
// (the setting "HarvestServiceDomain", whose default Harvest.json declares), with Basic
// authentication.
class ZRHarvestService : public ZRAccountService
{
public:
    using ZRAccountService::ZRAccountService;

    // "QVVL" + login + "@" + account, with the login as keychain account.
    static ZRKeychainItem keychainItem(const QString& login, const QString& account);

    QList<ZRListEntry> projectsForAccount(const QString& login, const QString& password,
                                          const QString& account);
    QList<ZRListEntry> tasksForAccount(const QString& login, const QString& password,
                                       const QString& account);

    // The "request" document of one time entry.
    static QByteArray timeEntryDocument(const QString& note, std::uint64_t seconds,
                                        const QString& projectID, const QString& taskID,
                                        const QDate& day);
    // Posts the clock's time as the setup describes; true on a status from 200 to 299.
    bool postWithSetup(const QVariantMap& setup);

private:
    QList<ZRListEntry> listForAccount(const QString& path, const QString& element,
                                      const QString& login, const QString& password,
                                      const QString& account);
};
