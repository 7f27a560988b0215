#pragma once

#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>

class ZRPostingHost;
class fixxApiObjectMapper;

// fixx's side of the plug-in: the tracker lives at an address of the user's choosing
// ("host[:port][/path]"), its lists come from the JSON interface and the post is an XML
// time log on one issue.
class QVFixxService
{
public:
    QVFixxService(ZRPostingHost& host, const QString& logPrefix);

    // "https://" + address + "/" (plain http only to a loopback host); empty when the
    // address is not a host name with an optional port and path.
    static QString baseURLForAddress(const QString& address);
    // "QVVLFixx" + login, with the login as keychain account.
    static ZRKeychainItem keychainItem(const QString& login);

    // The projects that are not archived, the issues that are not closed.
    static QList<ZRListEntry> openProjects(fixxApiObjectMapper& client);
    static QList<ZRListEntry> openIssues(fixxApiObjectMapper& client, qint64 projectID);

    // Seconds as hours with two decimals: 5400 give "1.50".
    static QString effortFromSeconds(std::uint64_t seconds);
    // "<timelog><effort>..</effort><description>..</description></timelog>", one line.
    static QByteArray timeLogDocument(const QString& description, std::uint64_t seconds);
    // Posts the clock's time as the setup describes; true only for a status of 200 that
    // comes with an answer.
    bool postWithSetup(const QVariantMap& setup);

private:
    ZRPostingHost& _host;
    QString _logPrefix;
};
