#include "ZRPostingRegistry.h"

#include "QVLog.h"
#include "ZRPostingPlugin.h"

#include <QDir>
#include <QJsonObject>
#include <QPluginLoader>

namespace {
const QString PostNameKey = QStringLiteral("ZRPostName");
}

ZRPostingRegistry::ZRPostingRegistry(ZRPostingHost& host) : _host(host) {}

ZRPostingRegistry::~ZRPostingRegistry()
{
    unloadBundles();
}

void ZRPostingRegistry::unloadBundles()
{
    for (const auto& loader : std::as_const(_bundles))
        loader->unload();
    _bundles.clear();
}

void ZRPostingRegistry::reloadBundles(const QStringList& folders)
{
    unloadBundles();
    for (const QString& folder : folders) {
        const QDir directory(folder);
        if (folder.isEmpty() || !directory.exists())
            continue;
        const QStringList names =
            directory.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names)
            loadBundle(directory.filePath(name));
    }
}

void ZRPostingRegistry::loadBundle(const QString& path)
{
    auto loader = std::make_shared<QPluginLoader>(path);
    const QJsonObject metaData = loader->metaData();
    if (metaData.value(QStringLiteral("IID")).toString() != QLatin1String(ZRPostingPlugin_iid)) {
        QVLog("ZRPostingRegistry: skipped %@: not a posting plug-in", path);
        return;
    }
    const QString postName =
        metaData.value(QStringLiteral("MetaData")).toObject().value(PostNameKey).toString();
    if (postName.isEmpty()) {
        QVLog("ZRPostingRegistry: skipped %@: no ZRPostName in its metadata", path);
        return;
    }
    if (!loader->load()) {
        QVLog("ZRPostingRegistry: skipped %@: %@", path, loader->errorString());
        return;
    }
    auto* plugin = qobject_cast<ZRPostingPlugin*>(loader->instance());
    if (!plugin) {
        QVLog("ZRPostingRegistry: skipped %@: %@", path, loader->errorString());
        loader->unload();
        return;
    }
    plugin->setHost(&_host);
    if (const auto replaced = _bundles.value(postName)) {
        QVLog("ZRPostingRegistry: %@ replaces %@ for %@", path, replaced->fileName(), postName);
        replaced->unload();
    }
    _bundles.insert(postName, loader);
}

QStringList ZRPostingRegistry::availablePostingMethods() const
{
    return _bundles.keys();
}

ZRPostingPlugin* ZRPostingRegistry::classForPostingMethodName(const QString& name) const
{
    const auto loader = _bundles.value(name);
    return loader ? qobject_cast<ZRPostingPlugin*>(loader->instance()) : nullptr;
}

QString ZRPostingRegistry::bundleForPostingMethodName(const QString& name) const
{
    const auto loader = _bundles.value(name);
    return loader ? loader->fileName() : QString();
}

QStringList ZRPostingRegistry::enabledPostingMethods(const QStringList& storedNames) const
{
    QStringList enabled;
    for (const QString& name : storedNames) {
        if (_bundles.contains(name))
            enabled.append(name);
    }
    return enabled.isEmpty() ? builtInPostingMethods() : enabled;
}

QStringList ZRPostingRegistry::builtInPostingMethods()
{
    return {
        QStringLiteral("ActiveCollab"),
        QStringLiteral("Basecamp Message"),
        QStringLiteral("Basecamp Timeline"),
        QStringLiteral("Basecamp Timeline (Todo Items)"),
        QStringLiteral("Billings"),
        QStringLiteral("Blinksale"),
        QStringLiteral("Cashboard"),
        QStringLiteral("fixx"),
        QStringLiteral("Freckle"),
        QStringLiteral("FreeAgent"),
        QStringLiteral("FreshBooks"),
        QStringLiteral("Harvest"),
        QStringLiteral("Invoice Machine"),
        QStringLiteral("KashFlow"),
        QStringLiteral("LessAccounting"),
        QStringLiteral("Mite"),
        QStringLiteral("Paymo"),
        QStringLiteral("Tick"),
        QStringLiteral("Unfuddle"),
    };
}

QStringList ZRPostingRegistry::standardPluginFolders(const QString& installedPluginFolder)
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return {installedPluginFolder, dataHome + QStringLiteral("/Velmora/PlugIns")};
}
