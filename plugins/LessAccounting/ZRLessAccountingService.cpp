/*
 * Lists an account's invoices and adds a line to one of them. Both requests take their address
 * from urlForAccount and carry their values in a query. Listing uses the key it is given, whereas
 * posting reads the key from the keychain under the setup's account and gives up before sending if
 * that fails.
 */
#include "ZRLessAccountingService.h"

#include "ZRXMLDocument.h"

#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRServiceList.h"
#include "ZRURLQuery.h"

#include <charconv>
#include <cmath>

// The base class gets an empty log prefix, as this service writes no log lines of its own.
ZRLessAccountingService::ZRLessAccountingService(ZRPostingHost& host, const QString& domain)
    : ZRAccountService(host, QString(), domain)
{
}

ZRKeychainItem ZRLessAccountingService::keychainItem(const QString& account)
{
    return ZRKeychainItem::named({account}, account);
}

QList<ZRListEntry> ZRLessAccountingService::invoicesForAPIKey(const QString& apiKey,
                                                              const QString& account)
{
    ZRURLQuery query;
    query.addQueryItem(QStringLiteral("api_key"), apiKey);
    ZRHTTPRequest request(urlForAccount(account, QStringLiteral("/invoices.xml"), query));
    request.markSecret(apiKey);
    // Logging and alert are both switched off, so a failed fetch and an account without invoices
    // look the same to the caller.
    ZRServiceList::Failure silently;
    silently.test = ZRServiceList::Failure::Test::NoDataOrStatusOutside200Range;
    silently.logged = false;
    silently.alert = {};
    return ZRServiceList::fetch(
        _host, request, ZRXMLDocument::localNamePath(QStringLiteral("invoices/invoice/id")),
        ZRXMLDocument::localNamePath(QStringLiteral("invoices/invoice/reference-name-number")),
        silently);
}

QString ZRLessAccountingService::plainDecimal(float number)
{
    // Infinity and NaN have no decimal digits to send, so they become "0".
    if (!std::isfinite(number))
        return QStringLiteral("0");
    // Fixed notation of the largest float takes 39 digits and perhaps a sign, so 64 characters are
    // enough. The shortest form that reads back as the same float is written: 0.1f gives "0.1",
    // not the longer digits of its double value.
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
    if (written.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(text, written.ptr - text);
}

ZRURLQuery ZRLessAccountingService::lineItemQuery(const QString& description, std::uint64_t seconds,
                                                  float unitPrice, const QString& apiKey)
{
    ZRURLQuery query;
    query.addQueryItem(QStringLiteral("line_item[line]"), description);
    // Divides in double and rounds only in the text: 1000 seconds are 0.2777... hours and give
    // "0.28".
    query.addQueryItem(QStringLiteral("line_item[quantity]"),
                       QString::asprintf("%0.2f", static_cast<double>(seconds) / 3600.0));
    query.addQueryItem(QStringLiteral("line_item[unit_price]"), plainDecimal(unitPrice));
    query.addQueryItem(QStringLiteral("api_key"), apiKey);
    return query;
}

bool ZRLessAccountingService::postWithSetup(const QVariantMap& setup)
{
    const QString description = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());
    const QString account = setup.value(QStringLiteral("address")).toString();
    bool readable = true;
    const QString apiKey = keychainItem(account).read(_host, &readable);
    if (!readable)
        return false;
    // The line goes onto the chosen invoice, the kind of record the list offers.
    const QString path =
        QStringLiteral("/invoices/") +
        ZRURLQuery::percentEncoded(setup.value(QStringLiteral("project")).toString()) +
        QStringLiteral("/line_items.xml");
    ZRHTTPRequest request(
        urlForAccount(account, path,
                      lineItemQuery(description, _host.currentTime(),
                                    setup.value(QStringLiteral("pricehour")).toFloat(), apiKey)));
    request.setHTTPMethod(QStringLiteral("POST"));
    request.markSecret(apiKey);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    // Stricter than a test for the 200 range: any other status gives false, and so does an error
    // reported along with a 200.
    return reply.statusCode() == 200 && !reply.hasError();
}
