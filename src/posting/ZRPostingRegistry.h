#pragma once

#include "ZRPluginMetadata.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPluginLoader;
class ZRPostingHost;
class ZRPostingPlugin;

// The posting plug-ins found, by post name. Folders are scanned in the order given, each
// folder's files by name; a plug-in whose post name was seen before replaces the earlier
// one, so the user's folder, scanned last, overrides the installed plug-ins. The scan runs
// when the list is first needed (a menu, the project sheet, a post), not when the folders
// are given, so that starting costs the same with nineteen plug-ins as with one. It reads
// each library's metadata (its post name and declared settings) from the file without
// loading it; a file that is no posting plug-in or whose metadata is unusable is skipped
// with a log line. A plug-in's library is loaded, and handed the host and its metadata,
// the first time the plug-in is asked for (its setup view, a post); one that fails to
// load then answers as a missing plug-in, and the log says why.
class ZRPostingRegistry
{
public:
    explicit ZRPostingRegistry(ZRPostingHost& host);
    ~ZRPostingRegistry(); // unloads the plug-ins
    ZRPostingRegistry(const ZRPostingRegistry&) = delete;
    ZRPostingRegistry& operator=(const ZRPostingRegistry&) = delete;

    // Unloads what was loaded; the folders are scanned when the list is next needed.
    void reloadBundles(const QStringList& folders);
    void unloadBundles();

    QStringList availablePostingMethods() const; // sorted by name
    // Loads the plug-in on first use; none (or a library that fails to load): nullptr.
    ZRPostingPlugin* classForPostingMethodName(const QString& name);
    QString bundleForPostingMethodName(const QString& name) const; // the file's path
    bool isLoaded(const QString& name) const;

    // The stored names ("PostMethods") that are registered, in their order; when none
    // remains, every plug-in found, by name without regard to case.
    QStringList enabledPostingMethods(const QStringList& storedNames) const;
    // The installed plug-in folder, then "$XDG_DATA_HOME/Velmora/PlugIns".
    static QStringList standardPluginFolders(const QString& installedPluginFolder);
    // The metadata of the plug-ins in the folders, by post name, read without loading
    // any library and without log lines (for the defaults catalogue, which runs in the
    // command-line client without the registry).
    static QList<ZRPluginMetadata> pluginsInFolders(const QStringList& folders);

private:
    struct Bundle
    {
        QString path;
        ZRPluginMetadata metadata;
        std::shared_ptr<QPluginLoader> loader; // set once loading was tried
        ZRPostingPlugin* plugin = nullptr;
    };
    enum class Skips { Logged, Quiet };
    static QMap<QString, Bundle> scan(const QStringList& folders, Skips skips);
    static std::optional<Bundle> readBundle(const QString& path, Skips skips);
    // The plug-ins found, the folders scanned first if they were not yet.
    QMap<QString, Bundle>& _found() const;

    ZRPostingHost& _host;
    QStringList _folders;
    mutable bool _scanned = true; // nothing to scan before the first folders are given
    mutable QMap<QString, Bundle> _bundles;
};
