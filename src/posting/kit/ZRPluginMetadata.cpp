/*
 * Reads a plug-in's post name and declared settings out of its JSON metadata, all or nothing.
 * fromJSON() checks the outer shape, then puts each entry through flawOf() and a search for an
 * equal key before appending it. The first flaw ends the reading, and its description goes to
 * *error, which must point to a string.
 */
#include "ZRPluginMetadata.h"

#include "ZRHTTPAddress.h"

#include <QJsonArray>

const QString ZRPluginMetadata::PostNameKey = QStringLiteral("ZRPostName");
const QString ZRPluginMetadata::SettingsKey = QStringLiteral("ZRSettings");

namespace {

// Why the declaration is not one the application can use; empty when it is.
QString flawOf(const ZRDeclaredSetting& setting)
{
    // The key is checked first because the later messages name the setting by it.
    if (setting.key.isEmpty() || setting.key.contains(u' '))
        return QStringLiteral("a setting without a key of one word");
    if (setting.meaning.isEmpty())
        return QStringLiteral("the setting %1 without a meaning").arg(setting.key);
    if (setting.kind == QLatin1String("HostName")) {
        if (!ZRHTTPAddress::isHostAndPort(setting.fallback))
            return QStringLiteral("the setting %1 with a default that is no host name")
                .arg(setting.key);
        return {};
    }
    if (setting.kind == QLatin1String("Text"))
        return {};
    // Both texts go in through one arg() call, so a "%2" inside the key is not taken for a place
    // marker.
    return QStringLiteral("the setting %1 of an unknown kind \"%2\"")
        .arg(setting.key, setting.kind);
}

} // namespace

std::optional<ZRPluginMetadata> ZRPluginMetadata::fromJSON(const QJsonObject& metaData,
                                                           QString* error)
{
    ZRPluginMetadata metadata;
    metadata.postName = metaData.value(PostNameKey).toString();
    if (metadata.postName.isEmpty()) {
        *error = QStringLiteral("no ZRPostName in its metadata");
        return std::nullopt;
    }
    const QJsonValue declared = metaData.value(SettingsKey);
    // An absent list is allowed and reads as an empty array below. An explicit null is neither
    // undefined nor an array, so it is refused.
    if (!declared.isUndefined() && !declared.isArray()) {
        *error = QStringLiteral("its ZRSettings is no list");
        return std::nullopt;
    }
    for (const QJsonValue& entry : declared.toArray()) {
        const QJsonObject object = entry.toObject();
        const QJsonValue fallback = object.value(QStringLiteral("default"));
        const ZRDeclaredSetting setting{object.value(QStringLiteral("key")).toString(),
                                        object.value(QStringLiteral("kind")).toString(),
                                        fallback.toString(),
                                        object.value(QStringLiteral("meaning")).toString()};
        // The type is tested on the JSON value because toString() turns a number into an empty
        // text: a "Text" setting may have the default "", but not 5. An entry that is no object
        // has no default either and ends here too.
        QString flaw = fallback.isString() ? flawOf(setting)
                                           : QStringLiteral("a setting without a default text");
        // Looks only among the settings accepted so far, so the second of two equal keys is the
        // one reported.
        if (flaw.isEmpty() && metadata.setting(setting.key))
            flaw = QStringLiteral("the setting %1 twice").arg(setting.key);
        if (!flaw.isEmpty()) {
            *error = QStringLiteral("its metadata declares ") + flaw;
            return std::nullopt;
        }
        metadata.settings.append(setting);
    }
    return metadata;
}

const ZRDeclaredSetting* ZRPluginMetadata::setting(const QString& key) const
{
    for (const ZRDeclaredSetting& declared : settings) {
        // The pointer leads into this object's own list: it is good only while the object lives
        // and the list stays unchanged.
        if (declared.key == key)
            return &declared;
    }
    return nullptr;
}
