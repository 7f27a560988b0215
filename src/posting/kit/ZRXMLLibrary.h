#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <memory>

class ZRXMLElement;

// What the XML classes share about libxml2: one-time set-up, string conversions and
// document ownership. Private to this folder.
namespace zrxml {

void initialize();
std::shared_ptr<xmlDoc> adopt(xmlDocPtr document);
QString toQString(const xmlChar* text);
QByteArray toXMLText(const QString& text); // UTF-8, characters XML cannot carry left out
// A new node of document built from the element, with its attributes and children.
xmlNodePtr buildNode(xmlDocPtr document, const ZRXMLElement& element);

} // namespace zrxml
