#pragma once

#include "ZRAccountService.h"
#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

class ZRPostingHost;

// Freckle's side of the plug-in: its host names, its keychain item, its project list and
// its entry. The service knows the caller by the token alone, sent in the header
// "X-FreckleToken". Every request goes to the account's host under the Freckle service
// domain (the setting "FreckleServiceDomain", letsfreckle.com by default). Each step of a
// request is logged, never the token.
class QVFreckleService : public ZRAccountService
{
public:
    using ZRAccountService::ZRAccountService;

    // "QVVLFreckle" + account, with the account as keychain account.
    static ZRKeychainItem keychainItem(const QString& account);
    // The token from the keychain, or from an older setup that still carries it under
    // "api"; *readable is false when the keychain could not be used.
    QString tokenForSetup(const QVariantMap& setup, bool* readable = nullptr) const;

    // The account's projects; none when the list could not be had (the user has been
    // told) or held no projects, and the pop-up should keep what it shows.
    std::optional<QList<ZRListEntry>> projectsForAccount(const QString& account,
                                                         const QString& token);

    static QByteArray entryDocument(std::uint64_t seconds, const QString& user,
                                    const QString& projectID, const QString& description,
                                    const QDate& day);
    // Posts the clock's time as the setup describes; true on a status from 200 to 299.
    bool postWithSetup(const QVariantMap& setup);

private:
    void alert(const QString& message, const QString& informativeText);
};
