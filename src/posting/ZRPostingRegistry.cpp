/*
 * Turns a list of folders into a map of plug-ins keyed by post name, then loads each library when
 * it is asked for by name. Lookups go through _found(), which runs a pending scan first, so a
 * caller only has to give the folders beforehand. An entry keeps the outcome of its load, good or
 * bad, until unloadBundles() clears the map.
 */
#include "ZRPostingRegistry.h"

#include "QVLog.h"
#include "ZRPostingPlugin.h"

#include <QDir>
#include <QJsonObject>
#include <QPluginLoader>

ZRPostingRegistry::ZRPostingRegistry(ZRPostingHost& host) : _host(host) {}

ZRPostingRegistry::~ZRPostingRegistry()
{
    unloadBundles();
}

void ZRPostingRegistry::unloadBundles()
{
    // Destroying a QPluginLoader does not unload its library, so this is done before the entries
    // go. Plug-in pointers handed out earlier must not be used afterwards.
    for (const Bundle& bundle : std::as_const(_bundles)) {
        if (bundle.loader)
            bundle.loader->unload();
    }
    // _scanned is left alone: after a scan, the list stays empty until reloadBundles() asks for a
    // new one.
    _bundles.clear();
}

void ZRPostingRegistry::reloadBundles(const QStringList& folders)
{
    unloadBundles();
    _folders = folders;
    _scanned = false;
}

QMap<QString, ZRPostingRegistry::Bundle>& ZRPostingRegistry::_found() const
{
    if (!_scanned) {
        _scanned = true;
        _bundles = scan(_folders, Skips::Logged);
    }
    return _bundles;
}

QMap<QString, ZRPostingRegistry::Bundle> ZRPostingRegistry::scan(const QStringList& folders,
                                                                 Skips skips)
{
    QMap<QString, Bundle> found;
    for (const QString& folder : folders) {
        const QDir directory(folder);
        // QDir takes an empty path as the current directory, so an empty folder name must be
        // dropped here.
        if (folder.isEmpty() || !directory.exists())
            continue;
        const QStringList names =
            directory.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            std::optional<Bundle> bundle = readBundle(directory.filePath(name), skips);
            if (!bundle)
                continue;
            const QString postName = bundle->metadata.postName;
            if (found.contains(postName) && skips == Skips::Logged)
                QVLog("ZRPostingRegistry: %@ replaces %@ for %@", bundle->path,
                      found.value(postName).path, postName);
            // insert() overwrites the earlier entry, so the log line has to read the replaced path
            // before this.
            found.insert(postName, *bundle);
        }
    }
    return found;
}

std::optional<ZRPostingRegistry::Bundle> ZRPostingRegistry::readBundle(const QString& path,
                                                                       Skips skips)
{
    // QPluginLoader reads the metadata from the file; the library stays unloaded.
    const QJsonObject metaData = QPluginLoader(path).metaData();
    // A file that is no Qt plug-in gives an empty object, so it fails this comparison too.
    if (metaData.value(QStringLiteral("IID")).toString() != QLatin1String(ZRPostingPlugin_iid)) {
        if (skips == Skips::Logged)
            QVLog("ZRPostingRegistry: skipped %@: not a posting plug-in", path);
        return std::nullopt;
    }
    QString error;
    std::optional<ZRPluginMetadata> metadata =
        ZRPluginMetadata::fromJSON(metaData.value(QStringLiteral("MetaData")).toObject(), &error);
    if (!metadata) {
        if (skips == Skips::Logged)
            QVLog("ZRPostingRegistry: skipped %@: %@", path, error);
        return std::nullopt;
    }
    return Bundle{path, *metadata, nullptr, nullptr};
}

QList<ZRPluginMetadata> ZRPostingRegistry::pluginsInFolders(const QStringList& folders)
{
    QList<ZRPluginMetadata> plugins;
    for (const Bundle& bundle : scan(folders, Skips::Quiet))
        plugins.append(bundle.metadata);
    return plugins;
}

QStringList ZRPostingRegistry::availablePostingMethods() const
{
    return _found().keys();
}

ZRPostingPlugin* ZRPostingRegistry::classForPostingMethodName(const QString& name)
{
    const auto found = _found().find(name);
    if (found == _bundles.end())
        return nullptr;
    Bundle& bundle = found.value();
    // A set loader means loading was tried: plugin is then the loaded plug-in or, after a failure,
    // null, so a broken library is neither retried nor logged again.
    if (bundle.loader)
        return bundle.plugin;
    bundle.loader = std::make_shared<QPluginLoader>(bundle.path);
    if (!bundle.loader->load()) {
        QVLog("ZRPostingRegistry: could not load %@: %@", bundle.path,
              bundle.loader->errorString());
        return nullptr;
    }
    bundle.plugin = qobject_cast<ZRPostingPlugin*>(bundle.loader->instance());
    // The library can load and still yield no ZRPostingPlugin. It is unloaded, but the loader
    // stays set to mark the attempt.
    if (!bundle.plugin) {
        QVLog("ZRPostingRegistry: could not load %@: %@", bundle.path,
              bundle.loader->errorString());
        bundle.loader->unload();
        return nullptr;
    }
    bundle.plugin->attach(_host, bundle.metadata);
    return bundle.plugin;
}

QString ZRPostingRegistry::bundleForPostingMethodName(const QString& name) const
{
    // An unknown name gives a default Bundle, hence an empty path.
    return _found().value(name).path;
}

bool ZRPostingRegistry::isLoaded(const QString& name) const
{
    return _found().value(name).plugin != nullptr;
}

QStringList ZRPostingRegistry::enabledPostingMethods(const QStringList& storedNames) const
{
    QStringList enabled;
    for (const QString& name : storedNames) {
        // With A and B found, stored "B, X, A" gives "B, A", while stored "X" alone falls through
        // to the full list.
        if (_found().contains(name))
            enabled.append(name);
    }
    if (!enabled.isEmpty())
        return enabled;
    QStringList found = availablePostingMethods();
    // The map's keys are in case-sensitive order, "Zeta" before "alpha"; this puts "alpha" first.
    found.sort(Qt::CaseInsensitive);
    return found;
}

QStringList ZRPostingRegistry::standardPluginFolders(const QString& installedPluginFolder)
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value counts as unset, so "data" leads to the folder under the home directory.
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return {installedPluginFolder, dataHome + QStringLiteral("/Velmora/PlugIns")};
}
