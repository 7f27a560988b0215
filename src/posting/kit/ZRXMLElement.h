#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// An element to build a request document from: a name, attributes in the order given,
// and either a string value or child elements. Text always enters as a value, so
// whatever it holds ("&", "<", quotes) is escaped on output; characters that XML cannot
// carry at all (control characters) are left out.
class ZRXMLElement
{
public:
    using Attributes = QList<QPair<QString, QString>>;

    explicit ZRXMLElement(const QString& name = {});
    static ZRXMLElement elementWithName(const QString& name, const QString& stringValue);
    static ZRXMLElement elementWithName(const QString& name, const QList<ZRXMLElement>& children,
                                        const Attributes& attributes = {});

    QString name() const { return _name; }
    QString stringValue() const { return _stringValue; }
    void setStringValue(const QString& value) { _stringValue = value; }
    QList<ZRXMLElement> children() const { return _children; }
    void addChild(const ZRXMLElement& child) { _children.append(child); }
    Attributes attributes() const { return _attributes; }
    void setAttributesAsDictionary(const Attributes& attributes) { _attributes = attributes; }

    // The element alone, without declaration.
    QByteArray XMLData() const;
    QString XMLString() const { return QString::fromUtf8(XMLData()); }

    // Text escaped as XML character data (and attribute values: quotes too).
    static QString escapedText(const QString& text);

private:
    QString _name;
    QString _stringValue;
    QList<ZRXMLElement> _children;
    Attributes _attributes;
};
