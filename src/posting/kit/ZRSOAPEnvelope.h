#pragma once

#include "ZRHTTPRequest.h"
#include "ZRXMLElement.h"
#include "ZRXMLNode.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

class ZRXMLDocument;

// A SOAP 1.1 call as the services that speak it take it: one envelope posted to one
// endpoint, the call element (in the service's namespace, declared as its default one)
// inside "soap:Body", its parameters as child elements in order, every value escaped as
// character data. The answer is read back by local names, so an answer whose envelope
// uses another prefix, or none, reads the same.
class ZRSOAPEnvelope
{
public:
    ZRSOAPEnvelope(const QString& callName, const QString& serviceNamespace);

    void addParameter(const QString& name, const QString& value);
    void addParameter(const ZRXMLElement& parameter);
    // Where the body breaks its line: after the declaration and the envelope's start tag
    // (together), and after the named parameters. Otherwise it is one line.
    void setLineBreaks(bool afterPrologue, const QSet<QString>& afterParameters = {});

    QString callName() const { return _callName; }
    QByteArray XMLData() const;

    // A POST of the envelope with "Content-Type" "text/xml; charset=utf-8", its
    // "Content-Length" and "SOAPAction" (the action in double quotes); it ignores cached
    // data and times out after timeoutInterval seconds. No authentication header.
    ZRHTTPRequest request(const QString& urlText, const QString& soapAction,
                          double timeoutInterval) const;

    // The first "Envelope/Body" of an answer; a null node when there is none.
    static ZRXMLNode body(const ZRXMLDocument& answer);
    // The records of a list call's answer: the element children of the result element,
    // which is the first child element of the response element, itself the first child
    // element of the body.
    static QList<ZRXMLNode> resultRecords(const ZRXMLDocument& answer);
    // The element children of a node, without text between them.
    static QList<ZRXMLNode> childElements(const ZRXMLNode& node);
    // The text of the first child element of that local name; a null string when none.
    static QString firstChildText(const ZRXMLNode& node, const QString& name);

private:
    QString _callName;
    QString _serviceNamespace;
    QList<ZRXMLElement> _parameters;
    bool _breakAfterPrologue = false;
    QSet<QString> _breakAfterParameters;
};
