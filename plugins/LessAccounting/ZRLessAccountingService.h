#pragma once

#include "ZRAccountService.h"
#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>

class ZRPostingHost;
class ZRURLQuery;

// LessAccounting's side of the plug-in: both requests go over https to the account's host
// under the LessAccounting service domain (the setting "LessAccountingServiceDomain", whose default
// LessAccounting.json declares) and carry every value, the API key included, in their query;
// neither has a body. The API key is marked secret on every request and the plug-in logs nothing,
// so no log line shows it.
class ZRLessAccountingService : public ZRAccountService
{
public:
    ZRLessAccountingService(ZRPostingHost& host, const QString& domain);

    // "QVVL" + account name, with the account name as keychain account.
    static ZRKeychainItem keychainItem(const QString& account);

    // The account's invoices (id, reference name and number); a list that cannot be
    // fetched is empty, silently.
    QList<ZRListEntry> invoicesForAPIKey(const QString& apiKey, const QString& account);

    // The line put on the invoice: description, hours ("%0.2f"), unit price, API key.
    static ZRURLQuery lineItemQuery(const QString& description, std::uint64_t seconds,
                                    float unitPrice, const QString& apiKey);
    // The price as a plain decimal number in its shortest form: 75 gives "75", 62.5
    // gives "62.5", never an exponent.
    static QString plainDecimal(float number);
    // Adds the clock's time as a line on the setup's invoice; true exactly when the
    // service answered 200.
    bool postWithSetup(const QVariantMap& setup);
};
