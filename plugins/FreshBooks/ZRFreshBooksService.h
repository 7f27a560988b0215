#pragma once

#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ZRPostingHost;

// FreshBooks's side of the plug-in. Every call is an XML "request" document posted to
// the account's "/api/2.1/xml-in" under the FreshBooks service domain (the declared
// setting "FreshBooksServiceDomain"), authenticated with the API token as user name and
// a placeholder password (the declared setting "FreshBooksPlaceholderPassword"). The
// task list goes through the system's curl program.
class ZRFreshBooksService
{
public:
    ZRFreshBooksService(ZRPostingHost& host, const QString& logPrefix, const QString& domain,
                        const QString& placeholderPassword);

    QString endpointForAccount(const QString& account) const;
    // "QVVL" + account + "." + service domain, with the account as keychain account.
    ZRKeychainItem keychainItem(const QString& account) const;

    QList<ZRListEntry> projectsForAccount(const QString& account, const QString& token);
    QList<ZRListEntry> tasksForAccount(const QString& account, const QString& token);
    bool postTimeEntry(const QString& account, const QString& token, const QString& projectID,
                       const QString& taskID, const QString& hours, const QString& note);

    static QByteArray projectListDocument();
    static QByteArray taskListDocument();
    static QByteArray timeEntryDocument(const QString& projectID, const QString& taskID,
                                        const QString& hours, const QString& note);

private:
    ZRPostingHost& _host;
    QString _logPrefix;
    QString _domain;
    QString _placeholderPassword;
};
