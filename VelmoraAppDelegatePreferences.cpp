// The preferences window, the global shortcut, the update check and the relaunch.

#include "VelmoraAppDelegate.h"

#include "PlatformServices.h"
#include "SystemLog.h"
#include "ZRCoreServices.h"
#include "ZRGeneralPreferencesPane.h"
#include "ZRGlobalShortcut.h"
#include "ZRHeartbeat.h"
#include "ZRPreferencesWindow.h"
#include "ZRProjectSheet.h"
#include "ZRRecoveryRecord.h"
#include "ZRRelauncher.h"
#include "ZRUpdateCheckDialogs.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QCoreApplication>

using velmora::showAlert;

ZRPreferencesWindow* VelmoraAppDelegate::preferencesWindow()
{
    if (_preferencesWindow)
        return _preferencesWindow;

    ZRPreferencesHost host;
    host.nameOfCurrentTask = [] { return nameOfCurrentTask(); };
    host.setNameOfCurrentTask = [](const QString& name) { setNameOfCurrentTask(name); };
    host.relaunch = [this] { relaunch(); };
    host.hasMotionSensor = [this] { return smsInitialized; };
    host.projectsRemoving = [this](const QList<QVTaskNodeData*>& projects) {
        _askWhetherToKeepHistory(projects);
    };
    auto* window = new ZRPreferencesWindow(ZRVelmoraPreferencesLoader::sharedPreferences(), host);
    _preferencesWindow = window;
    _installMenuKeys(window);
    // The window shows the library, which outlives the controller: the window goes first.
    connect(this, &QObject::destroyed, window, [window] { delete window; });

    ZRProjectSheet* sheet = window->postSetupPanel();
    ZRCoreServices::current().setEditingProjectProvider(
        [guarded = QPointer<ZRProjectSheet>(sheet)] { return guarded && guarded->isVisible(); });

    if (_globalShortcut) {
        ZRGeneralPreferencesPane* general = window->generalPreferences();
        general->setShortcutNote(_globalShortcut->problem());
        connect(_globalShortcut, &ZRGlobalShortcut::problemChanged, general,
                &ZRGeneralPreferencesPane::setShortcutNote);
    }
    return window;
}

void VelmoraAppDelegate::showPreferences()
{
    preferencesWindow()->showPreferencesWindow();
}

void VelmoraAppDelegate::addProject()
{
    preferencesWindow()->addProject();
}

void VelmoraAppDelegate::_installGlobalShortcut()
{
    if (!_globalShortcut)
        _globalShortcut = new ZRGlobalShortcut(nullptr, this);
    ZRGlobalShortcut* shortcut = _globalShortcut;
    ZRCoreServices::current().setShortcutRegistrar(
        [guarded = QPointer<ZRGlobalShortcut>(shortcut)](const QVariant& combination) {
            if (guarded)
                guarded->_reregisterKeyCombo(combination);
        });
}

void VelmoraAppDelegate::checkForUpdates()
{
    ZRUpdateCheckDialogs::checkNow();
}

void VelmoraAppDelegate::_checkForUpdatesAtStart()
{
    ZRUpdateCheckDialogs::checkAtStart(this);
}

void VelmoraAppDelegate::relaunch()
{
    // With the administrator requirement the clock stops only when allowed; a relaunch
    // must not stop it behind the requirement's back.
    if (ZRHeartbeat::isBeating() && !ZRHeartbeat::stop())
        return;
    _copyClockToCurrentTask();
    QString why;
    if (!_writeToDisk(&why)) {
        showAlert(QStringLiteral("Velmora could not save your settings."),
                  QStringLiteral("Velmora was not relaunched, so nothing is lost. (%1)").arg(why));
        return;
    }
    // Everything is saved: this is a clean end, not one to recover from.
    ZRRecoveryRecord::remove();

    const QString error = ZRRelauncher::relaunch();
    // Still here: the new start failed. This process carries on as it was.
    velmora::systemLog(
        QStringLiteral("*** ERROR: %1 should have been terminated, but we are still running")
            .arg(QCoreApplication::applicationFilePath()));
    velmora::systemLog(error);
    showAlert(QStringLiteral("Velmora could not relaunch."),
              QStringLiteral("Your settings are saved; the change takes effect when you next start "
                             "Velmora. (%1)")
                  .arg(error));
}
