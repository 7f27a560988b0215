#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A URL query built from keys and values in the order added. Every key and value is
// percent-encoded as a query component: only letters, digits and "-._~" stay as they
// are ("&", "=", "+", "#", "@", ":", "/" and spaces are all escaped).
class ZRURLQuery
{
public:
    void addQueryItem(const QString& key, const QString& value);
    QString toString() const; // "k=v&k2=v2", without the "?"
    bool isEmpty() const { return _items.isEmpty(); }

    static QString percentEncoded(const QString& text);

private:
    QList<QPair<QString, QString>> _items;
};
