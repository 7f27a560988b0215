/*
 * Turns bytes, or a tree of ZRXMLElement, into a libxml2 document and hands it to a shared pointer
 * that frees it with its last holder. Queries are passed on to ZRXMLNode together with that
 * pointer, so the nodes they answer stay valid after this object is gone. Every refusal while
 * parsing ends in a null document, which the queries and XMLData() answer with empty results.
 */
#include "ZRXMLDocument.h"

#include "ZRXMLElement.h"
#include "ZRXMLLibrary.h"

#include <libxml/parser.h>

#include <climits>

namespace {

// RECOVER yields a tree even after syntax errors, and NOCDATA merges CDATA sections into ordinary
// text nodes.
constexpr int LenientOptions = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR |
                               XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

// A plain byte search, so it also refuses a document that merely mentions the text in a comment.
// It cannot match UTF-16 input, where each letter takes two bytes; the check on the parsed DTD
// covers that.
bool declaresEntities(const QByteArray& data)
{
    return data.contains("<!ENTITY");
}

bool declaresEntities(xmlDocPtr document)
{
    const xmlDtdPtr dtd = document->intSubset;
    return dtd && (dtd->entities || dtd->pentities);
}

} // namespace

ZRXMLDocument ZRXMLDocument::documentWithData(const QByteArray& data)
{
    ZRXMLDocument document;
    // xmlReadMemory() takes its length as an int, so a larger size would be cut by the cast below.
    if (data.isEmpty() || data.size() > INT_MAX || declaresEntities(data))
        return document;
    zrxml::initialize();
    xmlDocPtr parsed =
        xmlReadMemory(data.constData(), int(data.size()), nullptr, nullptr, LenientOptions);
    if (!parsed)
        return document;
    // Recovery can produce a document without a root element. Nothing owns the tree before
    // adopt(), hence the free by hand.
    if (declaresEntities(parsed) || !xmlDocGetRootElement(parsed)) {
        xmlFreeDoc(parsed);
        return document;
    }
    document._document = zrxml::adopt(parsed);
    return document;
}

ZRXMLNode ZRXMLDocument::rootElement() const
{
    if (!_document)
        return {};
    return ZRXMLNode(_document, xmlDocGetRootElement(_document.get()));
}

QList<ZRXMLNode> ZRXMLDocument::nodesForXPath(const QString& path) const
{
    if (!_document)
        return {};
    // libxml2 lets a document stand in as a node, so a relative path starts above the root element
    // and its first step names the root.
    return ZRXMLNode(_document, reinterpret_cast<xmlNodePtr>(_document.get())).nodesForXPath(path);
}

QStringList ZRXMLDocument::stringValuesForXPath(const QString& path) const
{
    QStringList values;
    for (const ZRXMLNode& node : nodesForXPath(path))
        values.append(node.stringValue());
    return values;
}

// Each step is taken as a plain element name: "@id" would be looked for as an element and find
// nothing.
QString ZRXMLDocument::localNamePath(const QString& path)
{
    QStringList steps = path.split(u'/');
    for (QString& step : steps)
        step = QStringLiteral("*[local-name()='%1']").arg(step);
    return steps.join(u'/');
}

QString ZRXMLDocument::localName(const QString& qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
}

ZRXMLDocument ZRXMLDocument::documentWithRootElement(const ZRXMLElement& root)
{
    zrxml::initialize();
    xmlDocPtr document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlDocSetRootElement(document, zrxml::buildNode(document, root));
    ZRXMLDocument result;
    result._document = zrxml::adopt(document);
    return result;
}

QByteArray ZRXMLDocument::XMLData() const
{
    if (!_document)
        return {};
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(_document.get(), &memory, &size, "UTF-8");
    // The buffer belongs to libxml2, so it is copied before it is freed.
    const QByteArray text(reinterpret_cast<const char*>(memory), size);
    xmlFree(memory);
    return text;
}
