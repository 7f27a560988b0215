/*
 * Checks both directions of a SOAP call: the bytes and headers that go out, and the records read
 * from what comes back. The outgoing tests share one sample call, which is rebuilt on each use, so
 * a test can change its copy without touching the others. The answer tests parse raw XML into a
 * document first and then ask for the result records and their child texts. Malformed or foreign
 * answers must lead to an empty list.
 */
#include "ZRSOAPEnvelope.h"
#include "ZRXMLDocument.h"

#include <QString>

#include <gtest/gtest.h>

// SOAP 1.1 calls: the envelope byte for byte, its request headers, and answers read by
// local names whatever prefix they use.
namespace {

const QByteArray Prologue = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// Used both as expected output and as the opening of sample answers, so a change here alters what
// several tests send and expect.
const QByteArray EnvelopeStart =
    "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">";

// The parameters cover a plain text, a text with markup characters and a nested element. Their
// order matters, because the expected bytes list them in the same order.
ZRSOAPEnvelope call()
{
    ZRSOAPEnvelope envelope(QStringLiteral("GetThings"), QStringLiteral("urn:things"));
    envelope.addParameter(QStringLiteral("UserName"), QStringLiteral("ann"));
    envelope.addParameter(QStringLiteral("Password"), QStringLiteral("a<b&c\"d"));
    envelope.addParameter(ZRXMLElement::elementWithName(
        QStringLiteral("Line"),
        {ZRXMLElement::elementWithName(QStringLiteral("Qty"), QStringLiteral("1.5"))}));
    return envelope;
}

QStringList names(const QList<ZRXMLNode>& nodes)
{
    QStringList found;
    for (const ZRXMLNode& node : nodes)
        found << node.name();
    return found;
}

} // namespace

TEST(SOAPEnvelope, WritesTheCallInsideTheBodyOnOneLineWithValuesEscaped)
{
    // In element text "<" and "&" are escaped, while the double quote stays as it is.
    EXPECT_EQ(call().XMLData(),
              Prologue + EnvelopeStart +
                  "<soap:Body><GetThings xmlns=\"urn:things\"><UserName>ann</UserName>"
                  "<Password>a&lt;b&amp;c\"d</Password><Line><Qty>1.5</Qty></Line></GetThings>"
                  "</soap:Body></soap:Envelope>");
    // Parsing the output again shows that escaping loses nothing. The path compares local names
    // because an unprefixed XPath name would not match elements in a default namespace. Positions
    // count from 1, so [2] is the password.
    const ZRXMLDocument parsed = ZRXMLDocument::documentWithData(call().XMLData());
    EXPECT_EQ(parsed
                  .stringValuesForXPath(QStringLiteral(
                      "//*[local-name()='GetThings' and namespace-uri()='urn:things']/*[2]"))
                  .value(0),
              QStringLiteral("a<b&c\"d"));
}

TEST(SOAPEnvelope, BreaksLinesOnlyWhereAsked)
{
    ZRSOAPEnvelope envelope = call();
    // With breaks on, a newline follows the prologue, the envelope's start tag and the end tag of
    // the one element named here. The rest stays on one line.
    envelope.setLineBreaks(true, {QStringLiteral("UserName")});
    EXPECT_EQ(envelope.XMLData(),
              Prologue + "\n" + EnvelopeStart +
                  "\n<soap:Body><GetThings xmlns=\"urn:things\"><UserName>ann</UserName>\n"
                  "<Password>a&lt;b&amp;c\"d</Password><Line><Qty>1.5</Qty></Line></GetThings>"
                  "</soap:Body></soap:Envelope>");
}

TEST(SOAPEnvelope, TheRequestPostsTheEnvelopeWithItsActionAndLength)
{
    const ZRHTTPRequest request = call().request(QStringLiteral("https://soap.example/api.asmx"),
                                                 QStringLiteral("urn:things/GetThings"), 20);
    EXPECT_EQ(request.HTTPMethod(), QStringLiteral("POST"));
    EXPECT_EQ(request.url(), QStringLiteral("https://soap.example/api.asmx"));
    EXPECT_EQ(request.cachePolicy(), ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(request.timeoutInterval(), 20);
    EXPECT_EQ(request.HTTPBody(), call().XMLData());
    EXPECT_EQ(request.valueForHTTPHeaderField(QStringLiteral("Content-Type")),
              QStringLiteral("text/xml; charset=utf-8"));
    // The length counts the bytes of the encoded body, not its characters.
    EXPECT_EQ(request.valueForHTTPHeaderField(QStringLiteral("Content-Length")),
              QString::number(call().XMLData().size()));
    // The quotes belong to the header's value and are sent with it.
    EXPECT_EQ(request.valueForHTTPHeaderField(QStringLiteral("SOAPAction")),
              QStringLiteral("\"urn:things/GetThings\""));
    // The user name and password travel as parameters in the body, so they must not also produce
    // credentials in a header.
    EXPECT_TRUE(request.valueForHTTPHeaderField(QStringLiteral("Authorization")).isEmpty());
}

TEST(SOAPEnvelope, ReadsTheResultRecordsWhateverPrefixAndSpacing)
{
    // The same records in two styles: a default namespace without spacing, and prefixes with
    // indentation and an empty header. The first also has a Status beside the result, which must
    // not count as a record; the second repeats an Id within one record.
    const QByteArray answers[] = {
        Prologue + EnvelopeStart +
            "<soap:Body><GetThingsResponse xmlns=\"urn:things\"><GetThingsResult>"
            "<Thing><Id>1</Id><Name>One</Name></Thing><Thing><Name>Two</Name><Id>2</Id></Thing>"
            "</GetThingsResult><Status>OK</Status></GetThingsResponse></soap:Body></soap:Envelope>",
        "<?xml version=\"1.0\"?>\n<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/"
        "envelope/\">\n <env:Header/>\n <env:Body>\n  <t:GetThingsResponse "
        "xmlns:t=\"urn:things\">\n"
        "   <t:GetThingsResult>\n    <t:Thing><t:Id>1</t:Id><t:Name>One</t:Name></t:Thing>\n"
        "    <t:Thing><t:Name>Two</t:Name><t:Id>2</t:Id><t:Id>3</t:Id></t:Thing>\n"
        "   </t:GetThingsResult>\n  </t:GetThingsResponse>\n </env:Body>\n</env:Envelope>\n",
    };
    for (const QByteArray& answer : answers) {
        const ZRXMLDocument document = ZRXMLDocument::documentWithData(answer);
        const QList<ZRXMLNode> records = ZRSOAPEnvelope::resultRecords(document);
        // The indentation between records must not appear as extra entries. Asserting the exact
        // list also guards the at(1) calls below.
        ASSERT_EQ(names(records), (QStringList{QStringLiteral("Thing"), QStringLiteral("Thing")}));
        EXPECT_EQ(ZRSOAPEnvelope::firstChildText(records.at(0), QStringLiteral("Id")),
                  QStringLiteral("1"));
        // The second record of the prefixed answer holds the Ids 2 and 3, and the first one wins.
        EXPECT_EQ(ZRSOAPEnvelope::firstChildText(records.at(1), QStringLiteral("Id")),
                  QStringLiteral("2"));
        EXPECT_EQ(ZRSOAPEnvelope::firstChildText(records.at(1), QStringLiteral("Name")),
                  QStringLiteral("Two"));
        // A null string tells a missing child apart from one that is present but empty.
        EXPECT_TRUE(ZRSOAPEnvelope::firstChildText(records.at(1), QStringLiteral("Code")).isNull());
    }
}

TEST(SOAPEnvelope, AnAnswerWithoutThatStructureHasNoRecords)
{
    // In turn: no data at all, a web page, a body without content, and a fault whose children must
    // not be taken for results.
    const QByteArray answers[] = {
        "",
        "<html><body>Server Error</body></html>",
        Prologue + EnvelopeStart + "<soap:Body/></soap:Envelope>",
        Prologue + EnvelopeStart +
            "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode></soap:Fault></soap:Body>"
            "</soap:Envelope>",
    };
    for (const QByteArray& answer : answers) {
        const ZRXMLDocument document = ZRXMLDocument::documentWithData(answer);
        EXPECT_TRUE(ZRSOAPEnvelope::resultRecords(document).isEmpty()) << answer.constData();
    }
    // The web page has an element called "body" too, but it does not sit in a SOAP envelope. The
    // empty SOAP body below is still found, although it has no records.
    EXPECT_TRUE(ZRSOAPEnvelope::body(ZRXMLDocument::documentWithData(answers[1])).isNull());
    EXPECT_FALSE(ZRSOAPEnvelope::body(ZRXMLDocument::documentWithData(answers[2])).isNull());
}
