/*
 * Keeps an element as a plain value tree that can be copied freely, without any libxml2 node
 * behind it. Only XMLData() touches the library: it builds a temporary document from the tree,
 * serializes it and cuts the element out of the text. escapedText() works apart from that path,
 * for callers that put XML text together themselves.
 */
#include "ZRXMLElement.h"

#include "ZRXMLDocument.h"
#include "ZRXMLLibrary.h"

ZRXMLElement::ZRXMLElement(const QString& name) : _name(name) {}

ZRXMLElement ZRXMLElement::elementWithName(const QString& name, const QString& stringValue)
{
    ZRXMLElement element(name);
    element._stringValue = stringValue;
    return element;
}

ZRXMLElement ZRXMLElement::elementWithName(const QString& name, const QList<ZRXMLElement>& children,
                                           const Attributes& attributes)
{
    ZRXMLElement element(name);
    element._children = children;
    element._attributes = attributes;
    return element;
}

QByteArray ZRXMLElement::XMLData() const
{
    QByteArray text = ZRXMLDocument::documentWithRootElement(*this).XMLData();
    // Drop the declaration line the document writes in front.
    if (text.startsWith("<?xml")) {
        // From "<?xml version="1.0"?>", a line break and "<a/>", the removal leaves the line break
        // and "<a/>"; trimmed() then takes the line break.
        const qsizetype end = text.indexOf("?>");
        text.remove(0, end + 2);
    }
    return text.trimmed();
}

QString ZRXMLElement::escapedText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    // One pass over the input, so the "&" of an entity just written is not escaped again: "a<b"
    // gives "a&lt;b".
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QLatin1String("&amp;");
            break;
        case u'<':
            escaped += QLatin1String("&lt;");
            break;
        case u'>':
            escaped += QLatin1String("&gt;");
            break;
        case u'"':
            escaped += QLatin1String("&quot;");
            break;
        case u'\'':
            escaped += QLatin1String("&apos;");
            break;
        default:
            escaped += c;
        }
    }
    // Filtering after escaping is harmless, since the entities consist of characters that pass the
    // filter.
    return QString::fromUtf8(zrxml::toXMLText(escaped));
}
