#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Name and value pairs in the order added, each name and value percent-encoded as a
// component: only letters, digits and "-._~" stay as they are ("&", "=", "+", "%", "#",
// "@", ":", "/", spaces and line breaks are all escaped, UTF-8 first). The same text is
// a URL's query, for the services that take their parameters (a login, a token) in the
// URL, and a web form's body ("application/x-www-form-urlencoded"), for the exception
// report, the feedback and the services whose posts are forms. The reporting windows use
// it today; it is in the plug-in kit for the services that want their parameters so.
class ZRURLQuery
{
public:
    ZRURLQuery() = default;
    ZRURLQuery(std::initializer_list<QPair<QString, QString>> items);

    void addQueryItem(const QString& key, const QString& value);
    bool isEmpty() const { return _items.isEmpty(); }

    QString toString() const; // "k=v&k2=v2", without the "?"
    QByteArray formData() const { return toString().toLatin1(); }

    static QString percentEncoded(const QString& text);

private:
    QList<QPair<QString, QString>> _items;
};
