#pragma once

#include "ZRAccountService.h"
#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class ZRPostingHost;
class ZRXMLElement;

// Blinksale's side of the plug-in. Requests go to the account's host under the Blinksale
// service domain (the declared setting "BlinksaleServiceDomain") with
// Basic authentication. A post fetches the whole invoice in the service's own media type
// through the system's curl program, appends one "line" and sends the whole invoice back
// with PUT.
class ZRBlinksaleService : public ZRAccountService
{
public:
    using ZRAccountService::ZRAccountService;

    static QString mediaType() { return QStringLiteral("application/vnd.blinksale+xml"); }
    // "QVVL" + login + "@" + account, with the login as keychain account.
    static ZRKeychainItem keychainItem(const QString& login, const QString& account);

    QList<ZRListEntry> projectsForAccount(const QString& login, const QString& password,
                                          const QString& account);

    // The price as a plain decimal number in its shortest form: 75 is "75", 62.5 "62.5".
    static QString unitPrice(float pricePerHour);
    static ZRXMLElement invoiceLine(const QString& note, std::uint64_t seconds, float pricePerHour);
    // Fetches the invoice, appends the line and puts the invoice back; true only when
    // the invoice came and the service took it back with a status from 200 to 299.
    bool postUpdate(const QString& note, float pricePerHour, const QString& account,
                    const QString& invoiceID, const QString& login, const QString& password,
                    std::uint64_t seconds);
};
