/*
 * Collects name and value pairs and writes them out as one query or form text.
 */
#include "ZRURLQuery.h"

#include <QStringList>
#include <QUrl>

ZRURLQuery::ZRURLQuery(std::initializer_list<QPair<QString, QString>> items) : _items(items) {}

void ZRURLQuery::addQueryItem(const QString& key, const QString& value)
{
    _items.append({key, value});
}

QString ZRURLQuery::toString() const
{
    QStringList pairs;
    // Encoded before joining, so only the separators stay bare: "a b" and "c&d" give
    // "a%20b=c%26d".
    for (const auto& [key, value] : _items)
        pairs.append(percentEncoded(key) + u'=' + percentEncoded(value));
    return pairs.join(u'&');
}

QString ZRURLQuery::percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
