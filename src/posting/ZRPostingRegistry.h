#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QPluginLoader;
class ZRPostingHost;
class ZRPostingPlugin;

// The loaded posting plug-ins by post name. Folders are scanned in the order given, each
// folder's files by name; a plug-in whose post name was seen before replaces the
// earlier one, so the user's folder, scanned last, overrides the installed plug-ins.
// A file that is not a posting plug-in, fails to load or names no "ZRPostName" is
// skipped with a log line. Every loaded plug-in is handed the host.
class ZRPostingRegistry
{
public:
    explicit ZRPostingRegistry(ZRPostingHost& host);
    ~ZRPostingRegistry(); // unloads the plug-ins
    ZRPostingRegistry(const ZRPostingRegistry&) = delete;
    ZRPostingRegistry& operator=(const ZRPostingRegistry&) = delete;

    // Unloads what was loaded, then scans the folders.
    void reloadBundles(const QStringList& folders);
    void unloadBundles();

    QStringList availablePostingMethods() const;                           // sorted by name
    ZRPostingPlugin* classForPostingMethodName(const QString& name) const; // none: nullptr
    QString bundleForPostingMethodName(const QString& name) const;         // the file's path

    // The stored names ("PostMethods") that are registered, in their order; when none
    // remains, the built-in list.
    QStringList enabledPostingMethods(const QStringList& storedNames) const;
    static QStringList builtInPostingMethods();
    // The installed plug-in folder, then "$XDG_DATA_HOME/Velmora/PlugIns".
    static QStringList standardPluginFolders(const QString& installedPluginFolder);

private:
    void loadBundle(const QString& path);

    ZRPostingHost& _host;
    QMap<QString, std::shared_ptr<QPluginLoader>> _bundles;
};
