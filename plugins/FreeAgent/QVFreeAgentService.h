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

class ZRHTTPRequest;
class ZRPostingHost;

// FreeAgent's side of the plug-in: its host names, its keychain item, its lists, the
// lookup of the login's user id, new tasks and the timeslip. Every request goes over the
// account's host under the FreeAgent service domain (the setting
// "FreeAgentServiceDomain", freeagentcentral.com by default) with XML headers and Basic
// authentication.
class QVFreeAgentService : public ZRAccountService
{
public:
    using ZRAccountService::ZRAccountService;

    // "QVVLFreeAgent" + login, with the login as keychain account.
    static ZRKeychainItem keychainItem(const QString& login);

    // The account info is {"user": login, "password": password}.
    QList<ZRListEntry> projectsForAccountWithInfo(const QVariantMap& info, const QString& address);
    // The tasks of one project; none without a project.
    QList<ZRListEntry> tasksForAccountWithInfo(const QVariantMap& info, const QString& address,
                                               const QString& projectID);
    // The id of the account's user whose e-mail address is the login (case counts), or "".
    QString userIDForURL(const QString& url, const QString& user, const QString& password);
    // Creates a task of that name on the project; true for a status from 200 to 299.
    bool createTask(const QString& name, const QString& projectID, const QString& address,
                    const QString& login, const QString& password);

    // Seconds as hours with two decimals: 5400 give "1.50".
    static QString hoursFromSeconds(std::uint64_t seconds);
    // The local clock time followed by "Z", as the service books it to the user's day.
    static QString datedOn(const QDateTime& localTime);
    static QByteArray timeslipDocument(const QString& userID, const QDateTime& localTime,
                                       const QString& projectID, const QString& taskID,
                                       const QString& hours, const QString& comment);
    static QByteArray newTaskDocument(const QString& name);

    // Posts the clock's time as the setup describes; review, when given, may change the
    // comment first. True for a status from 200 to 299.
    bool postWithSetup(const QVariantMap& setup,
                       const std::function<QString(const QString&)>& review);

private:
    ZRHTTPRequest request(const QString& method, const QString& url, const QString& user,
                          const QString& password) const;
    QList<ZRListEntry> list(const QString& url, const QString& element, const QVariantMap& info);
};
