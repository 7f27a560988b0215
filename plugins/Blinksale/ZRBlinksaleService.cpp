/*
 * Lists an account's invoices and adds a line of hours to one of them. Adding is a read, change
 * and write of the whole invoice: postUpdate fetches it, appends the element from invoiceLine to
 * its lines and puts the complete document back at the same address. Because the write replaces
 * the invoice, the fetched copy has to pass every check before it is changed. Listing is more
 * lenient and merely passes over invoices it cannot use.
 */
#include "ZRBlinksaleService.h"

#include "ZRCurlProcess.h"
#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRXMLDocument.h"
#include "ZRXMLElement.h"

#include <QXmlStreamReader>

#include <charconv>

namespace {

// A request in the service's own media type, both ways, with Basic authentication.
ZRHTTPRequest invoiceRequest(const QString& url, const QString& method, const QString& login,
                             const QString& password)
{
    ZRHTTPRequest request(url, ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          ZRPostingHost::StandardTimeout);
    request.setHTTPMethod(method);
    request.setValueForHTTPHeaderField(ZRBlinksaleService::mediaType(), QStringLiteral("Accept"));
    request.setValueForHTTPHeaderField(ZRBlinksaleService::mediaType(),
                                       QStringLiteral("Content-Type"));
    request.setUsernameAndPassword(login, password);
    return request;
}

// Only a whole, well-formed invoice goes back: a truncated or garbled one, repaired by
// the lenient parser, would replace the service's invoice with what was left of it.
bool isWellFormed(const QByteArray& data)
{
    // The reader also reports its end at the first error, so the loop stops on broken input. A
    // document cut off midway and an empty body both count as errors.
    QXmlStreamReader reader(data);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

ZRKeychainItem ZRBlinksaleService::keychainItem(const QString& login, const QString& account)
{
    // The form and the post both get their item here. With different name parts, a lookup would no
    // longer match the name under which earlier passwords were saved.
    return ZRKeychainItem::named({login, QStringLiteral("@"), account}, login);
}

QList<ZRListEntry> ZRBlinksaleService::projectsForAccount(const QString& login,
                                                          const QString& password,
                                                          const QString& account)
{
    const std::optional<QByteArray> answer =
        _host.dataFromURL(urlForAccount(account, QStringLiteral("/invoices.xml")), login, password);
    if (!answer)
        return {};
    QList<ZRListEntry> entries;
    const ZRXMLDocument document = ZRXMLDocument::documentWithData(*answer);
    for (const ZRXMLNode& invoice :
         document.nodesForXPath(ZRXMLDocument::localNamePath(QStringLiteral("invoices/invoice")))) {
        // The id is the last segment of the invoice's address; the name its number.
        const QString uri = invoice.attributeForName(QStringLiteral("uri"));
        const QList<ZRXMLNode> number = invoice.elementsForName(QStringLiteral("number"));
        // An invoice lacking either part is passed over and the others are still listed.
        if (uri.isNull() || number.isEmpty())
            continue;
        // Section -1 is the text after the last slash: an address ending in "/invoices/1234" gives
        // "1234".
        entries.append({uri.section(u'/', -1), number.first().stringValue()});
    }
    return entries;
}

QString ZRBlinksaleService::unitPrice(float pricePerHour)
{
    // In fixed notation to_chars writes the shortest digits that read back as the same float, with
    // a point in every locale and no exponent: 12.5 gives "12.5" and 80 gives "80". The buffer is
    // large enough for any finite float in that form.
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, pricePerHour, std::chars_format::fixed);
    if (error != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(text, end - text);
}

ZRXMLElement ZRBlinksaleService::invoiceLine(const QString& note, std::uint64_t seconds,
                                             float pricePerHour)
{
    // The quantity is in hours, as the units element says, so the price must be per hour too: 5400
    // seconds are billed as one and a half times the unit price.
    return ZRXMLElement::elementWithName(
        QStringLiteral("line"),
        {
            ZRXMLElement::elementWithName(QStringLiteral("name"), note),
            ZRXMLElement::elementWithName(QStringLiteral("quantity"),
                                          ZRPostFormat::hoursFromSeconds(seconds)),
            ZRXMLElement::elementWithName(QStringLiteral("units"), QStringLiteral("Hours")),
            ZRXMLElement::elementWithName(QStringLiteral("unit_price"), unitPrice(pricePerHour)),
            ZRXMLElement::elementWithName(QStringLiteral("taxed"), QStringLiteral("false")),
        });
}

bool ZRBlinksaleService::postUpdate(const QString& note, float pricePerHour, const QString& account,
                                    const QString& invoiceID, const QString& login,
                                    const QString& password, std::uint64_t seconds)
{
    const QString url = urlForAccount(account, QStringLiteral("/invoices/") + invoiceID + u'/');
    // An answer that is no invoice (a refusal, an error page) is never sent back.
    const ZRHTTPReply fetched = ZRCurlProcess::sendSynchronousRequest(
        invoiceRequest(url, QStringLiteral("GET"), login, password));
    // The order matters: the data is dereferenced only once it is known to be there.
    if (!fetched.succeeded() || !fetched.data || !isWellFormed(*fetched.data))
        return false;
    ZRXMLDocument invoice = ZRXMLDocument::documentWithData(*fetched.data);
    // For an invoice without a lines element, value(0) gives a default-constructed node, and the
    // result of addChild decides whether to go on.
    ZRXMLNode lines =
        invoice.nodesForXPath(ZRXMLDocument::localNamePath(QStringLiteral("invoice/lines")))
            .value(0);
    // The node has to refer into the invoice, since the new line must be part of what XMLData()
    // writes below.
    if (!lines.addChild(invoiceLine(note, seconds, pricePerHour)))
        return false;

    // A PUT replaces the whole resource, so the body carries the existing lines along with the new
    // one. Anything dropped since the fetch would be gone from the invoice.
    ZRHTTPRequest put = invoiceRequest(url, QStringLiteral("PUT"), login, password);
    put.setHTTPBody(invoice.XMLData());
    const ZRHTTPReply reply = _host.sendSynchronousRequest(put);
    // The service answers a refused invoice (401, 422) too: only 2xx is a post.
    return reply.succeeded();
}
