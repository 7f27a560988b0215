#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QVariant>

#include <optional>

// JSON for the services that speak it, on Qt's reader and writer. A garbled answer is
// none, never a partial value. Kept in the kit for the plug-ins whose services answer in
// JSON; Harvest speaks XML and does not use it.
class ZRJSON
{
public:
    static std::optional<QJsonValue> valueWithData(const QByteArray& data);
    // Compact UTF-8 text of a map, list, string, number, boolean or null.
    static QByteArray dataWithValue(const QVariant& value);
};
