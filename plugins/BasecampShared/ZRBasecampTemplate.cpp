/*
 * Records the changes to a blank document first and applies them in a single pass when the
 * document is written out. During that pass a stack of open element names gives the path of each
 * element, which is looked up among the recorded fills; what has no fill is copied through token
 * by token. The recorded fills are not used up, so writing twice gives the same result.
 */
#include "ZRBasecampTemplate.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

ZRBasecampTemplate ZRBasecampTemplate::templateWithData(const QByteArray& data)
{
    ZRBasecampTemplate blank;
    blank._document = ZRXMLDocument::documentWithData(data);
    return blank;
}

bool ZRBasecampTemplate::hasElementAtPath(const QString& path) const
{
    return !_document.nodesForXPath(ZRXMLDocument::localNamePath(path)).isEmpty();
}

ZRBasecampTemplate::Fill& ZRBasecampTemplate::fillAt(const QString& path)
{
    // Text and attributes for one path must share one fill. With two, the first element at the
    // path would take one and leave the other to the next element there.
    for (Fill& fill : _fills) {
        if (fill.path == path)
            return fill;
    }
    Fill fill;
    fill.path = path;
    _fills.append(fill);
    // The reference points into the list and is good only until the next append, so callers use it
    // at once.
    return _fills.last();
}

void ZRBasecampTemplate::setStringValue(const QString& path, const QString& text)
{
    Fill& fill = fillAt(path);
    // The flag tells an empty text from none at all: setting "" empties the element, while no call
    // leaves its content alone.
    fill.hasText = true;
    fill.text = text;
}

void ZRBasecampTemplate::setAttributes(const QString& path,
                                       const ZRXMLElement::Attributes& attributes)
{
    Fill& fill = fillAt(path);
    fill.hasAttributes = true;
    fill.attributes = attributes;
}

namespace {

bool isXMLCharacter(char32_t c)
{
    // The characters XML 1.0 allows: tab, line feed and carriage return are the only ones below
    // 0x20, and the surrogates, 0xFFFE and 0xFFFF are left out.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isNamespaceDeclaration(const QXmlStreamAttribute& attribute)
{
    // With namespace processing off, the reader hands declarations over as ordinary attributes, so
    // they are told apart by name and survive a replacement.
    const QStringView name = attribute.qualifiedName();
    return name == u"xmlns" || name.startsWith(u"xmlns:");
}

// The start tag as it was written, with its namespace declarations; its attributes too,
// unless they are to be replaced.
void writeStartElement(QXmlStreamWriter& writer, const QXmlStreamReader& reader,
                       bool replacingAttributes)
{
    writer.writeStartElement(reader.qualifiedName().toString());
    for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
        const QString prefix = declaration.prefix().toString();
        writer.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns")
                                               : QStringLiteral("xmlns:") + prefix,
                              declaration.namespaceUri().toString());
    }
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        if (!replacingAttributes || isNamespaceDeclaration(attribute))
            writer.writeAttribute(attribute.qualifiedName().toString(),
                                  attribute.value().toString());
    }
}

} // namespace

QString ZRBasecampTemplate::carriableText(const QString& text)
{
    QString kept;
    // Works on whole code points, not UTF-16 units: 0x1F600 passes the test, while its two halves,
    // 0xD83D and 0xDE00, would each be dropped.
    for (const char32_t c : text.toUcs4()) {
        if (isXMLCharacter(c))
            kept += QString::fromUcs4(&c, 1);
    }
    return kept;
}

QByteArray ZRBasecampTemplate::XMLData(const QString& wrapper) const
{
    if (isNull())
        return {};
    // The lenient reading, written out again, is well-formed: the stream below reads it
    // as it stands. Namespace processing is off, so names, prefixes and declarations
    // pass through exactly as written.
    QXmlStreamReader reader(_document.XMLData());
    reader.setNamespaceProcessing(false);
    QByteArray output;
    QXmlStreamWriter writer(&output);

    QStringList open; // local names of the open elements
    QList<Fill> pending = _fills;
    // Taking the fill out of the copied list is what limits it to the first element at its path.
    const auto takeFill = [&pending](const QString& path, Fill* found) {
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (pending.at(i).path == path) {
                *found = pending.takeAt(i);
                return true;
            }
        }
        return false;
    };

    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return {};
        // The root's own start tag arrives while the stack is still empty, so it is excepted here.
        // With a wrapper, comments, a document type and white space around the root are skipped.
        const bool outsideRoot = open.isEmpty() && !reader.isStartElement();
        if (!wrapper.isEmpty() && outsideRoot && !reader.isStartDocument() &&
            !reader.isEndDocument())
            continue; // the new document holds the wrapper alone

        if (reader.isStartElement()) {
            if (open.isEmpty() && !wrapper.isEmpty())
                writer.writeStartElement(wrapper);
            // The wrapper is never put on the stack, so paths stay those of the blank document:
            // inside "request", a title under post is still "post/title".
            open.append(ZRXMLDocument::localName(reader.qualifiedName().toString()));
            Fill fill;
            const bool filled = takeFill(open.join(u'/'), &fill);
            writeStartElement(writer, reader, filled && fill.hasAttributes);
            if (filled) {
                // Attributes can only be written straight after the start tag, so this has to come
                // before any text.
                for (const auto& [name, value] : fill.attributes)
                    writer.writeAttribute(name, carriableText(value));
            }
            if (filled && fill.hasText) {
                writer.writeCharacters(carriableText(fill.text));
                // Reads past the element's old content and its end tag. The end branch below never
                // sees that tag, so the element is taken off the stack and closed here.
                reader.skipCurrentElement();
                open.removeLast();
                writer.writeEndElement();
                // Holds only when the filled element was the root itself.
                if (open.isEmpty() && !wrapper.isEmpty())
                    writer.writeEndElement();
            }
        } else if (reader.isEndElement()) {
            writer.writeEndElement();
            open.removeLast();
            if (open.isEmpty() && !wrapper.isEmpty())
                writer.writeEndElement();
        } else {
            writer.writeCurrentToken(reader);
        }
    }
    // An error met while skipping an element ends the loop without reaching the check at its top;
    // caught here, it keeps a half-written document from being returned.
    if (reader.hasError())
        return {};
    return output;
}
