#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A setting a plug-in reads from the user-defaults store, as its metadata declares it:
// the key, the kind of value ("HostName": a host with an optional port, such as the
// service domain after the account name; "Text": any text, such as a placeholder
// password), the value used while the user sets none, and what it means, in the words
// `velmora defaults --help` shows.
struct ZRDeclaredSetting
{
    QString key;
    QString kind;
    QString fallback;
    QString meaning;

    bool operator==(const ZRDeclaredSetting&) const = default;
};

// What a posting plug-in declares in its metadata, the JSON file named in its
// Q_PLUGIN_METADATA, which the application reads without loading the plug-in's library:
//
//   { "ZRPostName": "Harvest",
//     "ZRSettings": [ { "key": "HarvestServiceDomain", "kind": "HostName",
//                       "default": "harvestapp.com",
//                       "meaning": "the Harvest service domain, ..." } ] }
//
// So a plug-in's settings and their defaults live in its own folder, and nothing
// outside it keeps a list of them.
class ZRPluginMetadata
{
public:
    // From the plug-in's "MetaData" object; none when it names no post name or declares
    // a setting without a key, a known kind, a default of that kind or a meaning
    // (*error says which).
    static std::optional<ZRPluginMetadata> fromJSON(const QJsonObject& metaData, QString* error);

    QString postName;
    QList<ZRDeclaredSetting> settings;

    // The declaration of the key; nullptr when the plug-in declares no such setting.
    const ZRDeclaredSetting* setting(const QString& key) const;

    static const QString PostNameKey; // "ZRPostName"
    static const QString SettingsKey; // "ZRSettings"
};
