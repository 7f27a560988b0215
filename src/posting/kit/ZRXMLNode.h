#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct _xmlDoc;
struct _xmlNode;
class ZRXMLElement;

// One node of a parsed document; it keeps its document alive. A null node answers
// empty values and empty lists.
class ZRXMLNode
{
public:
    ZRXMLNode() = default;
    ZRXMLNode(std::shared_ptr<_xmlDoc> document, _xmlNode* node);

    bool isNull() const { return _node == nullptr; }
    QString name() const;
    // The text of the node and all its descendants, as it stands (not trimmed).
    QString stringValue() const;
    // The attribute's value; a null string when the element has no such attribute.
    QString attributeForName(const QString& name) const;
    QList<ZRXMLNode> children() const; // elements and text, in order
    QList<ZRXMLNode> elementsForName(const QString& name) const;
    // An XPath relative to this node; results in document order. A malformed path
    // answers an empty list.
    QList<ZRXMLNode> nodesForXPath(const QString& path) const;

    // Appends the element as this element's last child, changing the document in place
    // (a fetched document sent back with an addition). Written without a prefix, it
    // reads back in the namespace this element declares as default. False when this is
    // no element.
    bool addChild(const ZRXMLElement& element);

private:
    std::shared_ptr<_xmlDoc> _document;
    _xmlNode* _node = nullptr;
};
