#include "ZRJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<QJsonValue> ZRJSON::valueWithData(const QByteArray& data)
{
    // Wrapping lets the reader take any value at the top, not only objects and arrays.
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray("[") + data + QByteArray("]"), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

QByteArray ZRJSON::dataWithValue(const QVariant& value)
{
    const QJsonDocument document(QJsonArray{QJsonValue::fromVariant(value)});
    QByteArray text = document.toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}
