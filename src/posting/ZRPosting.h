#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class ZRPostingHost;
class ZRPostingPlugin;
class ZRPostingRegistry;

// The posting framework as the rest of the application sees it: the process-wide
// registry of plug-ins, loaded at start-up, and the post of a project's setup.
class ZRPosting
{
public:
    // (Re)loads the plug-ins from the folders, in order; see standardPluginFolders().
    static void _reloadBundles(const QStringList& folders);
    static QStringList standardPluginFolders(const QString& installedPluginFolder);

    static QStringList availablePostingMethods();
    // "PostMethods" from the user-defaults store, kept where registered; else the
    // built-in list.
    static QStringList enabledPostingMethods();
    static QStringList builtInPostingMethods();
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
