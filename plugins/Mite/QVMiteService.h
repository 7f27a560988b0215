#pragma once

#include "ZRAccountService.h"
#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>

class ZRPostingHost;

// Mite's side of the plug-in: its host names, its keychain item, its two lists and its
// time entry. The service knows the user by an API key alone, sent in the header
// "X-MiteApiKey" (the project list wants it in its query instead). Every request goes
// to the account's host under the Mite service domain (the setting "MiteServiceDomain",
// mite.yo.lk by default).
class QVMiteService : public ZRAccountService
{
public:
    using ZRAccountService::ZRAccountService;

    // "QVVLMite" + account, with the account as keychain account.
    static ZRKeychainItem keychainItem(const QString& account);
    // The key from the keychain, or from an older setup that still carries it under
    // "APIKey"; *readable is false when the keychain could not be used.
    QString apiKeyForSetup(const QVariantMap& setup, bool* readable = nullptr) const;

    QList<ZRListEntry> projectsForAccountWithAPIKey(const QString& apiKey, const QString& account);
    QList<ZRListEntry> servicesForAccountWithAPIKey(const QString& apiKey, const QString& account);

    // The "time-entry" document: whole minutes, the note, then the service and the project
    // when chosen (an empty id stands for "None" and leaves its element out).
    static QByteArray timeEntryDocument(std::uint64_t seconds, const QString& note,
                                        const QString& serviceID, const QString& projectID);
    // Posts the clock's time as the setup describes; true on a status from 200 to 299.
    bool postWithSetup(const QVariantMap& setup);
};
