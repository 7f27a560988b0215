/*
 * Reads and extends a libxml2 tree through a raw node pointer paired with a shared pointer to its
 * document. The raw pointer is valid only while the document lives, so every node handed out from
 * here carries a copy of the shared pointer. Strings that libxml2 allocates are converted first
 * and freed right after. Copies of a node refer to the same tree, so a child added through one is
 * seen through all.
 */
#include "ZRXMLNode.h"

#include "ZRXMLLibrary.h"

#include <libxml/xpath.h>

ZRXMLNode::ZRXMLNode(std::shared_ptr<_xmlDoc> document, _xmlNode* node)
    : _document(std::move(document)), _node(node)
{
}

QString ZRXMLNode::name() const
{
    return _node ? zrxml::toQString(_node->name) : QString();
}

QString ZRXMLNode::stringValue() const
{
    if (!_node)
        return {};
    xmlChar* content = xmlNodeGetContent(_node);
    const QString text = zrxml::toQString(content);
    xmlFree(content);
    // A node without content answers an empty string that is not null; null is left for the null
    // node.
    return text.isNull() ? QStringLiteral("") : text;
}

QString ZRXMLNode::attributeForName(const QString& name) const
{
    if (!_node || _node->type != XML_ELEMENT_NODE)
        return {};
    const QByteArray key = name.toUtf8();
    xmlChar* value = xmlGetProp(_node, reinterpret_cast<const xmlChar*>(key.constData()));
    // Null means the attribute is absent. One written as a="" answers an empty string that is not
    // null, so isNull() tells the two apart.
    if (!value)
        return {};
    const QString text = zrxml::toQString(value);
    xmlFree(value);
    return text.isNull() ? QStringLiteral("") : text;
}

QList<ZRXMLNode> ZRXMLNode::children() const
{
    QList<ZRXMLNode> nodes;
    if (!_node)
        return nodes;
    // Comments and processing instructions are passed over.
    for (xmlNodePtr child = _node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE || child->type == XML_TEXT_NODE ||
            child->type == XML_CDATA_SECTION_NODE)
            nodes.append(ZRXMLNode(_document, child));
    }
    return nodes;
}

QList<ZRXMLNode> ZRXMLNode::elementsForName(const QString& name) const
{
    QList<ZRXMLNode> nodes;
    if (!_node)
        return nodes;
    for (xmlNodePtr child = _node->children; child; child = child->next) {
        // libxml2 keeps a declared prefix apart from the name, so <ns:title> is found as "title".
        // Only direct children are compared.
        if (child->type == XML_ELEMENT_NODE && zrxml::toQString(child->name) == name)
            nodes.append(ZRXMLNode(_document, child));
    }
    return nodes;
}

namespace {
// Without a handler libxml2 would print XPath errors to the error output.
void ignoreError(void*, xmlErrorPtr) {}
} // namespace

QList<ZRXMLNode> ZRXMLNode::nodesForXPath(const QString& path) const
{
    QList<ZRXMLNode> nodes;
    if (!_node || !_document || path.isEmpty())
        return nodes;
    xmlXPathContextPtr context = xmlXPathNewContext(_document.get());
    if (!context)
        return nodes;
    context->error = ignoreError;
    // Relative paths start at this node, while one beginning with "/" still starts at the
    // document.
    context->node = _node;
    const QByteArray expression = path.toUtf8();
    xmlXPathObjectPtr result =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.constData()), context);
    // An expression may also give a number or a string, as "count(a)" does; such a result answers
    // an empty list.
    if (result && result->type == XPATH_NODESET && result->nodesetval) {
        xmlNodeSetPtr set = result->nodesetval;
        for (int i = 0; i < set->nodeNr; ++i)
            nodes.append(ZRXMLNode(_document, set->nodeTab[i]));
    }
    // This frees the set but not its nodes, which belong to the document, so the list built above
    // stays valid.
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return nodes;
}

bool ZRXMLNode::addChild(const ZRXMLElement& element)
{
    if (!_node || _node->type != XML_ELEMENT_NODE || !_document)
        return false;
    xmlNodePtr child = zrxml::buildNode(_document.get(), element);
    if (!xmlAddChild(_node, child)) {
        // A child that could not be attached still belongs to this method.
        xmlFreeNode(child);
        return false;
    }
    return true;
}
