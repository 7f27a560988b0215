#pragma once

#include "ZRKeychainItem.h"
#include "ZRListEntry.h"
#include "ZRLoginSession.h"

#include "AlertService.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class ZRPostingHost;
class ZRURLQuery;

// Paymo's side of the plug-in: named service calls whose parameters all travel in the
// query, on the Paymo service host (the setting "PaymoServiceDomain", whose default Paymo.json
// declares). A call is authorised by the API key and a token that a login hands out, so every list
// and every post logs in first; a list logs out again afterwards.
class QVPaymoService
{
public:
    QVPaymoService(ZRPostingHost& host, const QString& logPrefix, const QString& serviceHost);

    // "/service/" + the call's name, with the query.
    QString urlForCall(const QString& call, const ZRURLQuery& query) const;
    // "QVVLPaymo" + login, with the login as keychain account.
    static ZRKeychainItem keychainItem(const QString& login);

    // The token of a login, or none (the reason is logged).
    std::optional<QString> loginWithUsername(const QString& login, const QString& password,
                                             const QString& apiKey);
    void logoutWithToken(const QString& token, const QString& apiKey);

    // Each logs in, loads its list and logs out. A failed login or a list that could not
    // be loaded is told to the user; both, and an empty list, answer no entries.
    QList<ZRListEntry> projectsForAccount(const QString& login, const QString& password,
                                          const QString& apiKey);
    QList<ZRListEntry> tasksForProject(const QString& login, const QString& password,
                                       const QString& apiKey, const QString& projectID);

    // The query of one time entry: the recorded seconds end now.
    static ZRURLQuery timeEntryQuery(const QString& apiKey, const QString& token,
                                     const QString& description, std::uint64_t seconds,
                                     const QString& taskID, const QDateTime& now);
    // Logs in and posts the clock's time as the setup describes; true when the service
    // answered with a status from 200 to 299 and did not call the answer an error.
    bool postWithSetup(const QVariantMap& setup);

    static velmora::Alert loginFailureAlert();

private:
    struct ListCall
    {
        QString call;
        QString elementPath; // the elements whose "id" and "name" attributes make the list
        const char* requestingLine;
        const char* noDocumentLine;
        const char* emptyLine;
        QString alertMessage;
    };
    QList<ZRListEntry> listAfterLogin(const ListCall& list, const QString& login,
                                      const QString& password, const QString& apiKey,
                                      const QString& projectID);
    std::optional<QList<ZRListEntry>> listWithToken(const ListCall& list, const QString& token,
                                                    const QString& apiKey,
                                                    const QString& projectID);

    ZRPostingHost& _host;
    QString _logPrefix;
    QString _serviceHost;
};
