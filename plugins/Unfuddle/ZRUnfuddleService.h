#pragma once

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
class ZRUnfuddleService
{
public:
    // serviceDomain: the "UnfuddleServiceDomain" setting the plug-in declares.
    ZRUnfuddleService(ZRPostingHost& host, const QString& logPrefix, const QString& serviceDomain);

    QString serviceDomain() const { return _serviceDomain; }
    QString urlForAccount(const QString& account, const QString& path) const;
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

private:
    ZRPostingHost& _host;
    QString _logPrefix;
    QString _serviceDomain;
};
