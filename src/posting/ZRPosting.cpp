/*
 * Gives the application one place to find posting plug-ins and to run a post. Most calls pass
 * straight to a single registry, which is created on first use and is bound to the shared
 * application host. A post picks its plug-in by the setup's type and hands it the whole setup.
 */
#include "ZRPosting.h"

#include "QVLog.h"
#include "SettingsStore.h"
#include "ZRApplicationPostingHost.h"
#include "ZRPostingPlugin.h"
#include "ZRPostingRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// Stands in when no plug-in has the wanted name: it ignores the host, and otherwise behaves as the
// base class does.
class ZRMissingPostingPlugin : public ZRPostingPlugin
{
public:
    void attach(ZRPostingHost&, const ZRPluginMetadata&) override {}
};
} // namespace

ZRPostingHost& ZRPosting::host()
{
    return ZRApplicationPostingHost::shared();
}

ZRPostingRegistry& ZRPosting::registry()
{
    // Lives as long as the process: plug-in views must not be destroyed after the
    // application object.
    static auto* registry = new ZRPostingRegistry(host());
    return *registry;
}

void ZRPosting::_reloadBundles(const QStringList& folders)
{
    registry().reloadBundles(folders);
}

QStringList ZRPosting::standardPluginFolders(const QString& installedPluginFolder)
{
    return ZRPostingRegistry::standardPluginFolders(installedPluginFolder);
}

QString ZRPosting::installedPluginFolder()
{
    const QString program = QCoreApplication::applicationDirPath();
    // A program run from its build folder loads the plug-ins built beside it.
    const QString besideProgram = program + QStringLiteral("/plugins");
    if (QFileInfo(besideProgram).isDir())
        return besideProgram;
    // An installed program looks where its own install put the plug-ins, wherever that
    // install went (a package installs to another prefix than the build was set up for).
    const QString installed = QDir::cleanPath(program + QLatin1Char('/') +
                                              QStringLiteral(VELMORA_PLUGIN_DIR_FROM_PROGRAM));
    if (QFileInfo(installed).isDir())
        return installed;
    // The last resort is the folder fixed at build time, returned without checking that it exists.
    return QStringLiteral(VELMORA_PLUGIN_DIR);
}

QList<ZRPluginMetadata> ZRPosting::pluginsFound()
{
    return ZRPostingRegistry::pluginsInFolders(standardPluginFolders(installedPluginFolder()));
}

QStringList ZRPosting::availablePostingMethods()
{
    return registry().availablePostingMethods();
}

QStringList ZRPosting::enabledPostingMethods()
{
    // Read from the settings on each call, so a changed choice of methods counts at once.
    const QStringList stored =
        velmora::SettingsStore::defaults().value(QStringLiteral("PostMethods")).toStringList();
    return registry().enabledPostingMethods(stored);
}

ZRPostingPlugin* ZRPosting::classForPostingMethodName(const QString& name)
{
    return registry().classForPostingMethodName(name);
}

QString ZRPosting::bundleForPostingMethodName(const QString& name)
{
    return registry().bundleForPostingMethodName(name);
}

ZRPostingPlugin& ZRPosting::pluginOrDefaults(const QString& name)
{
    // One shared object, so the returned reference stays valid after the call.
    static ZRMissingPostingPlugin missing;
    ZRPostingPlugin* plugin = classForPostingMethodName(name);
    return plugin ? *plugin : missing;
}

// Returns whether the plug-in reported success. failureExplained may be null; otherwise it is set
// on every path, and stays false when no plug-in is found, as no alert was shown then.
bool ZRPosting::postWithSetup(const QVariantMap& setup, bool* failureExplained)
{
    if (failureExplained)
        *failureExplained = false;
    const QString type = setup.value(QStringLiteral("type")).toString();
    ZRPostingPlugin* plugin = classForPostingMethodName(type);
    if (!plugin) {
        QVLog("ZRPosting: no plug-in is loaded for the posting method %@", type);
        return false;
    }
    const int alertsBefore = ZRApplicationPostingHost::shared().alertsShown();
    const bool posted = plugin->postWithDictionary(setup);
    // If 4 alerts had been shown before and 5 after a failed post, the user has already been told
    // why.
    if (!posted && failureExplained)
        *failureExplained = ZRApplicationPostingHost::shared().alertsShown() > alertsBefore;
    return posted;
}
