#pragma once

#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class ZRPostingHost;
class ZRSOAPEnvelope;

// KashFlow's side of the plug-in: SOAP 1.1 calls posted to "/api/service.asmx" on the
// KashFlow service host (the declared setting "KashFlowServiceDomain"), with the login and password
// inside every call's body, never in a header.
class QVKashFlowService
{
public:
    QVKashFlowService(ZRPostingHost& host, const QString& logPrefix, const QString& serviceHost);

    QString endpoint() const;
    // "QVVL" + login, with the login as keychain account. No word of the service is in
    // the name: one login used for two services shares one stored password.
    static ZRKeychainItem keychainItem(const QString& login);

    QList<ZRListEntry> customersForUser(const QString& login, const QString& password);
    QList<ZRListEntry> invoicesForUser(const QString& login, const QString& password,
                                       const QString& customerID);

    struct InvoiceLine
    {
        QString invoiceID;
        std::uint64_t seconds = 0;
        QString description;
        int rate = 0;
        int VATRate = 0;
    };
    // VATRate percent of rate times the unrounded hours, kept as a single-precision
    // number and written with seven significant digits ("15", "13.33333").
    static QString VATAmount(int rate, int VATRate, std::uint64_t seconds);
    static ZRSOAPEnvelope insertInvoiceLineCall(const QString& login, const QString& password,
                                                const InvoiceLine& line);
    // True when an answer with status 200 and a body came back that is no SOAP fault.
    bool insertInvoiceLine(const QString& login, const QString& password, const InvoiceLine& line);

    static ZRSOAPEnvelope getCustomersCall(const QString& login, const QString& password);
    static ZRSOAPEnvelope getInvoicesCall(const QString& login, const QString& password,
                                          const QString& customerID);

private:
    QList<ZRListEntry> list(const ZRSOAPEnvelope& call, const QString& identifierElement,
                            const QString& nameElement, const QString& failureMessage);

    ZRPostingHost& _host;
    QString _logPrefix;
    QString _serviceHost;
};
