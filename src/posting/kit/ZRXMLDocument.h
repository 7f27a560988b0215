#pragma once

#include "ZRXMLNode.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ZRXMLElement;

// An XML document. Parsing is lenient: a service's answer that is not quite well formed
// (a stray end tag, an HTML error page) is read as far as it makes sense. Nothing is ever
// fetched from the network, and documents that declare their own entities are refused
// outright, so no answer can make the parser expand text without bound.
class ZRXMLDocument
{
public:
    ZRXMLDocument() = default; // no document
    static ZRXMLDocument documentWithData(const QByteArray& data);
    static ZRXMLDocument documentWithRootElement(const ZRXMLElement& root);
    // An element path matched by local name, so that an answer declaring a default
    // namespace reads like one declaring none: "a/b" gives
    // "*[local-name()='a']/*[local-name()='b']".
    static QString localNamePath(const QString& path);
    // The local name of an element's qualified name: "ns:title" gives "title".
    static QString localName(const QString& qualifiedName);

    bool isNull() const { return !_document; }
    ZRXMLNode rootElement() const;
    // Paths relative to the document ("projects/project/id"); no document answers none.
    QList<ZRXMLNode> nodesForXPath(const QString& path) const;
    QStringList stringValuesForXPath(const QString& path) const;

    // The document as UTF-8 text with its XML declaration; empty without a document.
    QByteArray XMLData() const;
    QString XMLString() const { return QString::fromUtf8(XMLData()); }

private:
    std::shared_ptr<_xmlDoc> _document;
};
