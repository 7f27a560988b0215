#pragma once

#include "ZRXMLDocument.h"
#include "ZRXMLElement.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A blank document the service hands out (a new time entry, a new message), sent back
// with a few elements filled in and everything else exactly as it came: other elements,
// their attributes, comments and namespace declarations. Elements are addressed by a
// path of local names from the document ("time-entry/description"), so a template that
// declares a default namespace is filled the same way; only the first element at a path
// is filled. The answer is read leniently, like every service answer.
class ZRBasecampTemplate
{
public:
    static ZRBasecampTemplate templateWithData(const QByteArray& data);

    bool isNull() const { return _document.isNull(); }
    bool hasElementAtPath(const QString& path) const;

    // The element's new text (escaped on output).
    void setStringValue(const QString& path, const QString& text);
    // The element's new attributes, replacing all it had (its namespace declarations
    // stay: they are no attributes).
    void setAttributes(const QString& path, const ZRXMLElement::Attributes& attributes);

    // The text without the characters XML cannot carry at all (control characters).
    static QString carriableText(const QString& text);

    // The filled document as UTF-8 text with its declaration; with a wrapper name, the
    // root element goes inside a new root element of that name, alone. Empty for a null
    // template.
    QByteArray XMLData(const QString& wrapper = {}) const;

private:
    struct Fill
    {
        QString path;
        bool hasText = false;
        QString text;
        bool hasAttributes = false;
        ZRXMLElement::Attributes attributes;
    };
    Fill& fillAt(const QString& path);

    ZRXMLDocument _document;
    QList<Fill> _fills;
};
