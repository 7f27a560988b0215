#pragma once

#include "ZRPluginMetadata.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ZRPostingHost;
class ZRPostingPlugin;
class ZRPostingRegistry;

// The posting framework as the rest of the application sees it: the process-wide
// registry of plug-ins, found at start-up and each loaded when first needed, and the
// post of a project's setup.
class ZRPosting
{
public:
    // (Re)loads the plug-ins from the folders, in order; see standardPluginFolders().
    static void _reloadBundles(const QStringList& folders);
    static QStringList standardPluginFolders(const QString& installedPluginFolder);
    // Where this program's own plug-ins are: beside a program run from its build folder,
    // else where its install put them.
    static QString installedPluginFolder();
    // The metadata of the plug-ins in the standard folders, read without loading them.
    static QList<ZRPluginMetadata> pluginsFound();

    static QStringList availablePostingMethods();
    // "PostMethods" from the user-defaults store, kept where registered; else every
    // plug-in found.
    static QStringList enabledPostingMethods();
    static ZRPostingPlugin* classForPostingMethodName(const QString& name); // none: nullptr
    static QString bundleForPostingMethodName(const QString& name);
    // The plug-in registered under the name, or an object that answers the contract's
    // defaults (no view, empty setup, not valid, post fails) when there is none.
    static ZRPostingPlugin& pluginOrDefaults(const QString& name);

    // Hands a project's posting setup to the plug-in named by its "type"; true when that
    // plug-in reports success, false also when no plug-in is loaded under the name.
    // *failureExplained: the plug-in told the user itself why it failed (an alert).
    static bool postWithSetup(const QVariantMap& setup, bool* failureExplained = nullptr);

    static ZRPostingHost& host();
    static ZRPostingRegistry& registry();
};
