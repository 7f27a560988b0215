/*
 * Makes the SOAP calls for listing customers, listing invoices and adding an invoice line, and
 * reads their answers. Each envelope starts in call(), which puts in the credentials, and gets its
 * own parameters afterwards. The two listings share list(), which sends, checks and picks out
 * identifier and name pairs, and which shows an alert on failure. Adding a line reports failure
 * only through its result and the logged status.
 */
#include "QVKashFlowService.h"

#include "ZRHTTPAddress.h"
#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRSOAPEnvelope.h"
#include "ZRXMLDocument.h"

namespace {

// Serves both as the namespace of the envelopes and as the first part of the action that list()
// builds; insertInvoiceLine writes the same prefix out in full, so the two must change together.
const QString ServiceNamespace = QStringLiteral("KashFlow");

// Credentials are added first, so they precede the parameters a caller appends to the returned
// envelope.
ZRSOAPEnvelope call(const QString& name, const QString& login, const QString& password)
{
    ZRSOAPEnvelope envelope(name, ServiceNamespace);
    envelope.addParameter(QStringLiteral("UserName"), login);
    envelope.addParameter(QStringLiteral("Password"), password);
    return envelope;
}

// Callers dereference reply.data once this returns true, so the hasData test must stay. Only
// status 200 passes; another status fails even when it brings a body.
bool answered(const ZRHTTPReply& reply)
{
    return reply.hasData() && reply.statusCode() == 200;
}

} // namespace

// The host is held by reference and must outlive this object; the prefix and the service host name
// are copied.
QVKashFlowService::QVKashFlowService(ZRPostingHost& host, const QString& logPrefix,
                                     const QString& serviceHost)
    : _host(host), _logPrefix(logPrefix), _serviceHost(serviceHost)
{
}

QString QVKashFlowService::endpoint() const
{
    return ZRHTTPAddress::hostURL(_serviceHost, QStringLiteral("/api/service.asmx"));
}

ZRKeychainItem QVKashFlowService::keychainItem(const QString& login)
{
    return ZRKeychainItem::named({login}, login);
}

ZRSOAPEnvelope QVKashFlowService::getCustomersCall(const QString& login, const QString& password)
{
    ZRSOAPEnvelope envelope = call(QStringLiteral("GetCustomers"), login, password);
    envelope.setLineBreaks(true, {QStringLiteral("UserName")});
    return envelope;
}

// The customer ID is the identifier that customersForUser took from "CustomerID"; in this call it
// travels as "CustID".
ZRSOAPEnvelope QVKashFlowService::getInvoicesCall(const QString& login, const QString& password,
                                                  const QString& customerID)
{
    ZRSOAPEnvelope envelope = call(QStringLiteral("GetInvoicesForCustomer"), login, password);
    envelope.addParameter(QStringLiteral("CustID"), customerID);
    return envelope;
}

QString QVKashFlowService::VATAmount(int rate, int VATRate, std::uint64_t seconds)
{
    // Works from the seconds and not from the Quantity text, so no rounding in that text reaches
    // the VAT. With rate 50, VAT rate 20 and 4800 seconds, the hours are 1.3333..., the net price
    // 66.666... and the result "13.33333"; with 5400 seconds the net price is 75 and the result
    // "15".
    const double hours = double(seconds) / 3600.0;
    const float amount = float((double(VATRate) / 100.0) * (double(rate) * hours));
    return QString::asprintf("%0.7g", double(amount));
}

ZRSOAPEnvelope QVKashFlowService::insertInvoiceLineCall(const QString& login,
                                                        const QString& password,
                                                        const InvoiceLine& line)
{
    ZRSOAPEnvelope envelope = call(QStringLiteral("InsertInvoiceLine"), login, password);
    envelope.addParameter(QStringLiteral("InvoiceID"), line.invoiceID);
    // The whole line is a single parameter whose value is a nested element. Rate is the price of
    // one hour without VAT, and VatAmount covers the full line, so both must come from the same
    // rate, VATRate and seconds.
    envelope.addParameter(ZRXMLElement::elementWithName(
        QStringLiteral("InvLine"),
        {
            ZRXMLElement::elementWithName(QStringLiteral("Quantity"),
                                          ZRPostFormat::hoursFromSeconds(line.seconds)),
            ZRXMLElement::elementWithName(QStringLiteral("Description"), line.description),
            ZRXMLElement::elementWithName(QStringLiteral("Rate"), QString::number(line.rate)),
            ZRXMLElement::elementWithName(QStringLiteral("ChargeType"), QStringLiteral("0")),
            ZRXMLElement::elementWithName(QStringLiteral("VatRate"), QString::number(line.VATRate)),
            ZRXMLElement::elementWithName(QStringLiteral("VatAmount"),
                                          VATAmount(line.rate, line.VATRate, line.seconds)),
        }));
    return envelope;
}

bool QVKashFlowService::insertInvoiceLine(const QString& login, const QString& password,
                                          const InvoiceLine& line)
{
    const ZRSOAPEnvelope envelope = insertInvoiceLineCall(login, password, line);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(envelope.request(
        endpoint(), QStringLiteral("KashFlow/InsertInvoiceLine"), ZRPostingHost::StandardTimeout));
    // Logs the status alone; the envelope holds the password and stays out of the log.
    _host.log("%@%i", _logPrefix, reply.statusCode());
    // Has to precede the parsing below, which dereferences the reply's data.
    if (!answered(reply))
        return false;
    // A fault that comes with status 200 is a failed post all the same.
    const ZRXMLNode body = ZRSOAPEnvelope::body(ZRXMLDocument::documentWithData(*reply.data));
    // Matching on local-name() finds a Fault whatever namespace prefix the answer uses,
    // "soap:Fault" as well as "s:Fault".
    return body.nodesForXPath(QStringLiteral("*[local-name()='Fault']")).isEmpty();
}

QList<ZRListEntry> QVKashFlowService::customersForUser(const QString& login,
                                                       const QString& password)
{
    return list(getCustomersCall(login, password), QStringLiteral("CustomerID"),
                QStringLiteral("Name"), QStringLiteral("Could not get customer list."));
}

QList<ZRListEntry> QVKashFlowService::invoicesForUser(const QString& login, const QString& password,
                                                      const QString& customerID)
{
    return list(getInvoicesCall(login, password, customerID), QStringLiteral("InvoiceDBID"),
                QStringLiteral("ReadableString"), QStringLiteral("Could not get invoice list."));
}

QList<ZRListEntry> QVKashFlowService::list(const ZRSOAPEnvelope& call,
                                           const QString& identifierElement,
                                           const QString& nameElement,
                                           const QString& failureMessage)
{
    // The action is derived from the envelope's own call name, "KashFlow/GetCustomers" for the
    // customer list, so a new listing needs no action of its own.
    const ZRHTTPReply reply = _host.sendSynchronousRequest(call.request(
        endpoint(), ServiceNamespace + u'/' + call.callName(), ZRPostingHost::StandardTimeout));
    _host.log("%@%i", _logPrefix, reply.statusCode());
    // The caller gets an empty list here, just as it does for an answer without usable records;
    // the alert is what tells the user that the request failed.
    if (!answered(reply)) {
        velmora::Alert alert;
        alert.messageText = failureMessage;
        alert.defaultButton = QStringLiteral("OK");
        alert.informativeText =
            QStringLiteral("Check your Internet connection and login information and try again.");
        _host.runAlert(alert);
        return {};
    }
    QList<ZRListEntry> entries;
    const ZRXMLDocument answer = ZRXMLDocument::documentWithData(*reply.data);
    for (const ZRXMLNode& record : ZRSOAPEnvelope::resultRecords(answer)) {
        const QString identifier = ZRSOAPEnvelope::firstChildText(record, identifierElement);
        const QString name = ZRSOAPEnvelope::firstChildText(record, nameElement);
        // A record without its id or its name cannot be offered for choosing.
        if (!identifier.isNull() && !name.isNull())
            entries.append({identifier, name});
    }
    return entries;
}
