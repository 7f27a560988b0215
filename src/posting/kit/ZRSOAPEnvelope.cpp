/*
 * Writes a SOAP call as text, wraps it in a POST, and walks an answer down to its records.
 * Parameters are kept in the order added, and XMLData() serializes them anew on each call, so
 * parameters and line breaks must be set before request() is called. For an answer, body() finds
 * the starting node and resultRecords() descends from there through childElements(), by position
 * and not by name.
 */
#include "ZRSOAPEnvelope.h"

#include "ZRXMLDocument.h"

ZRSOAPEnvelope::ZRSOAPEnvelope(const QString& callName, const QString& serviceNamespace)
    : _callName(callName), _serviceNamespace(serviceNamespace)
{
}

void ZRSOAPEnvelope::addParameter(const QString& name, const QString& value)
{
    _parameters.append(ZRXMLElement::elementWithName(name, value));
}

void ZRSOAPEnvelope::addParameter(const ZRXMLElement& parameter)
{
    _parameters.append(parameter);
}

void ZRSOAPEnvelope::setLineBreaks(bool afterPrologue, const QSet<QString>& afterParameters)
{
    _breakAfterPrologue = afterPrologue;
    _breakAfterParameters = afterParameters;
}

QByteArray ZRSOAPEnvelope::XMLData() const
{
    const QByteArray prologueBreak = _breakAfterPrologue ? "\n" : "";
    // Escaped once and used for both the start and the end tag, so the two match.
    const QByteArray name = ZRXMLElement::escapedText(_callName).toUtf8();
    // The service namespace is the default one from the call element inwards, so parameters
    // without a prefix inherit it, while the envelope and body belong to the "soap" prefix.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + prologueBreak +
                      "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                      "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">" +
                      prologueBreak + "<soap:Body><" + name + " xmlns=\"" +
                      ZRXMLElement::escapedText(_serviceNamespace).toUtf8() + "\">";
    for (const ZRXMLElement& parameter : _parameters) {
        text += parameter.XMLData();
        // Matched by name, so repeated parameters each get their break: with "a" listed, the
        // parameters a, b, a are broken after the first and the third.
        if (_breakAfterParameters.contains(parameter.name()))
            text += '\n';
    }
    return text + "</" + name + "></soap:Body></soap:Envelope>";
}

ZRHTTPRequest ZRSOAPEnvelope::request(const QString& urlText, const QString& soapAction,
                                      double timeoutInterval) const
{
    // Serialized once, so that Content-Length counts the very bytes that are sent. It is a count
    // of bytes, not characters: "é" in UTF-8 adds two.
    const QByteArray body = XMLData();
    ZRHTTPRequest request(urlText, ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          timeoutInterval);
    request.setHTTPMethod(QStringLiteral("POST"));
    request.setValueForHTTPHeaderField(QStringLiteral("text/xml; charset=utf-8"),
                                       QStringLiteral("Content-Type"));
    request.setValueForHTTPHeaderField(QString::number(body.size()),
                                       QStringLiteral("Content-Length"));
    request.setValueForHTTPHeaderField(u'"' + soapAction + u'"', QStringLiteral("SOAPAction"));
    request.setHTTPBody(body);
    return request;
}

ZRXMLNode ZRSOAPEnvelope::body(const ZRXMLDocument& answer)
{
    // value(0) gives a default-constructed node for an empty list, where first() would require an
    // element.
    return answer.nodesForXPath(QStringLiteral("*[local-name()='Envelope']/*[local-name()='Body']"))
        .value(0);
}

QList<ZRXMLNode> ZRSOAPEnvelope::childElements(const ZRXMLNode& node)
{
    // In XPath "*" selects elements only. Whitespace between tags would otherwise count as a
    // child, and resultRecords() could take a line break for the response.
    return node.nodesForXPath(QStringLiteral("*"));
}

QList<ZRXMLNode> ZRSOAPEnvelope::resultRecords(const ZRXMLDocument& answer)
{
    // Body, response, result, records: a result with three child elements gives three nodes. A
    // SOAP 1.1 fault leads to its faultcode instead, which holds only text, so the list is empty.
    const ZRXMLNode response = childElements(body(answer)).value(0);
    const ZRXMLNode result = childElements(response).value(0);
    return childElements(result);
}

QString ZRSOAPEnvelope::firstChildText(const ZRXMLNode& node, const QString& name)
{
    const QList<ZRXMLNode> found = node.elementsForName(name);
    return found.isEmpty() ? QString() : found.first().stringValue();
}
