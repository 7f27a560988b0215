#pragma once

#include "ZRAccountService.h"
#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>

class ZRPostingHost;

// Unfuddle's side of the plug-in: its host names, its keychain item, the project and
// open ticket lists and the time entry. Every request goes to the account's host under
// the Unfuddle service domain (the setting "UnfuddleServiceDomain", unfuddle.com by
// default), with Basic authentication.
class ZRUnfuddleService : public ZRAccountService
{
public:
    using ZRAccountService::ZRAccountService;

    QString serviceDomain() const { return _domain; }
    // "QVVL" + login + "@" + the account's full host name, with the login as account.
    ZRKeychainItem keychainItem(const QString& login, const QString& account) const;

    QList<ZRListEntry> projectsForAccount(const QString& login, const QString& password,
                                          const QString& account);
    // The project's tickets that are neither resolved nor closed; none without a project.
    QList<ZRListEntry> tasksForAccount(const QString& login, const QString& password,
                                       const QString& account, const QString& projectID);

    // "2009-12-15 10:30:00 +0100": the local time and the zone's offset.
    static QString dateText(const QDateTime& localTime);
    static QByteArray timeEntryDocument(const QDateTime& localTime, const QString& description,
                                        std::uint64_t seconds, const QString& ticketID);
    // Posts the clock's time as the setup describes; review, when given, may change the
    // description first. True for a status from 200 to 299.
    bool postWithSetup(const QVariantMap& setup,
                       const std::function<QString(const QString&)>& review);
};
