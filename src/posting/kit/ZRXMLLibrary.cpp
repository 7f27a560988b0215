/*
 * Wraps the libxml2 calls that the document, node and element classes share. Strings going in pass
 * through toXMLText(), which drops what XML cannot carry, and buildNode() uses it for names,
 * attributes and text alike. Trees are owned through adopt(), whose deleter frees the whole
 * document at once, including nodes attached to it.
 */
#include "ZRXMLLibrary.h"

#include "ZRXMLElement.h"

#include <libxml/parser.h>

#include <mutex>

namespace zrxml {

void initialize()
{
    // Threads that arrive together wait here until the one set-up has finished.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

std::shared_ptr<xmlDoc> adopt(xmlDocPtr document)
{
    if (!document)
        return {};
    return std::shared_ptr<xmlDoc>(document, [](xmlDocPtr d) { xmlFreeDoc(d); });
}

QString toQString(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QByteArray toXMLText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A character beyond U+FFFF takes two units, such as D83D DE00 for U+1F600. The pair is
        // kept whole and the loop skips its second half; a lone half fails the range test below
        // and is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
            continue;
        }
        // Tab, line feed and carriage return are the only control characters below 0x20 that pass,
        // so "a", 0x01, "b" gives "ab".
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800) ||
                             (u >= 0xE000 && u <= 0xFFFD);
        if (allowed)
            kept += c;
    }
    return kept.toUtf8();
}

// The node comes back unattached: the caller must add it to a tree or free it with xmlFreeNode().
xmlNodePtr buildNode(xmlDocPtr document, const ZRXMLElement& element)
{
    const QByteArray name = zrxml::toXMLText(element.name());
    // No content is passed here, because libxml2 would read entity references in it; the text is
    // added below as a node of its own.
    xmlNodePtr node = xmlNewDocNode(document, nullptr,
                                    reinterpret_cast<const xmlChar*>(name.constData()), nullptr);
    for (const auto& [key, value] : element.attributes()) {
        const QByteArray k = zrxml::toXMLText(key);
        const QByteArray v = zrxml::toXMLText(value);
        // xmlNewProp keeps the value as text, so it is escaped on output.
        xmlNewProp(node, reinterpret_cast<const xmlChar*>(k.constData()),
                   reinterpret_cast<const xmlChar*>(v.constData()));
    }
    // An element with both a value and children gets its text first. An empty value adds no node,
    // so the element is written as "<a/>".
    if (!element.stringValue().isEmpty()) {
        const QByteArray text = zrxml::toXMLText(element.stringValue());
        xmlAddChild(node,
                    xmlNewDocTextLen(document, reinterpret_cast<const xmlChar*>(text.constData()),
                                     int(text.size())));
    }
    for (const ZRXMLElement& child : element.children())
        xmlAddChild(node, buildNode(document, child));
    return node;
}

} // namespace zrxml
