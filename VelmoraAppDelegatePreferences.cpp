// The preferences window, the global shortcut, the update check and the relaunch.

#include "VelmoraAppDelegate.h"

#include "AlertService.h"
#include "SystemLog.h"
#include "ZRGeneralPreferencesPane.h"
#include "ZRGlobalShortcut.h"
#include "ZRHTTPRequest.h"
#include "ZRHeartbeat.h"
#include "ZRPreferencesWindow.h"
#include "ZRProjectSheet.h"
#include "ZRRecoveryRecord.h"
#include "ZRRelauncher.h"
#include "ZRSoftwareUpdate.h"
#include "ZRURLConnection.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTimer>

namespace {
void showAlert(const QString& message, const QString& informative)
{
    velmora::Alert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    velmora::PlatformServices::current().alerts().run(alert);
}

// The feed is fetched like everything else the program fetches: TLS verified, proxies
// honoured, the interface repainting while it waits.
bool fetchFeed(const QUrl& feed, QByteArray* body, QString* error)
{
    ZRHTTPRequest request(feed.toString(QUrl::FullyEncoded),
                          ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData, 20.0);
    const ZRHTTPReply reply = ZRURLConnection::sendSynchronousRequest(request);
    if (!reply.succeeded()) {
        *error = reply.hasError() ? reply.error
                                  : QStringLiteral("The update feed answered with status %1.")
                                        .arg(reply.statusCode());
        return false;
    }
    *body = reply.data.value_or(QByteArray());
    return true;
}

void offerUpdate(const ZRSoftwareUpdate::Release& release)
{
    velmora::Alert alert;
    alert.messageText = QStringLiteral("A new version of Velmora is available.");
    alert.informativeText = QStringLiteral("Velmora %1 is available; you have %2.")
                                .arg(release.versionText, QCoreApplication::applicationVersion());
    if (!release.notes.isEmpty())
        alert.informativeText += QLatin1Char(' ') + release.notes;
    if (release.downloadURL.isEmpty()) {
        velmora::PlatformServices::current().alerts().run(alert);
        return;
    }
    alert.defaultButton = QStringLiteral("Download");
    alert.alternateButton = QStringLiteral("Later");
    if (velmora::PlatformServices::current().alerts().run(alert).response ==
        velmora::AlertResponse::Default)
        QDesktopServices::openUrl(release.downloadURL);
}
} // namespace

ZRPreferencesWindow* VelmoraAppDelegate::preferencesWindow()
{
    if (_preferencesWindow)
        return _preferencesWindow;

    ZRPreferencesHost host;
    host.nameOfCurrentTask = [] { return nameOfCurrentTask(); };
    host.setNameOfCurrentTask = [](const QString& name) { setNameOfCurrentTask(name); };
    host.relaunch = [this] { relaunch(); };
    host.hasMotionSensor = [this] { return smsInitialized; };
    auto* window = new ZRPreferencesWindow(ZRVelmoraPreferencesLoader::sharedPreferences(), host);
    _preferencesWindow = window;
    _installMenuKeys(window);
    // The window shows the library, which outlives the controller: the window goes first.
    connect(this, &QObject::destroyed, window, [window] { delete window; });

    ZRProjectSheet* sheet = window->postSetupPanel();
    ZRVelmoraPreferencesLoader::setEditingProjectProvider(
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
    ZRVelmoraPreferencesLoader::setShortcutRegistrar(
        [guarded = QPointer<ZRGlobalShortcut>(shortcut)](const QVariant& combination) {
            if (guarded)
                guarded->_reregisterKeyCombo(combination);
        });
}

void VelmoraAppDelegate::checkForUpdates()
{
    const ZRSoftwareUpdate::Result result =
        ZRSoftwareUpdate::check(QCoreApplication::applicationVersion(), fetchFeed);
    switch (result.status) {
    case ZRSoftwareUpdate::Status::NoFeed:
        showAlert(QStringLiteral("This copy of Velmora does not check for updates itself."),
                  QStringLiteral("New versions come with your distribution's packages: your "
                                 "software updater installs them."));
        break;
    case ZRSoftwareUpdate::Status::Failed:
        velmora::systemLog(QStringLiteral("The update check failed: ") + result.error);
        showAlert(QStringLiteral("Velmora could not check for updates."), result.error);
        break;
    case ZRSoftwareUpdate::Status::UpToDate:
        showAlert(QStringLiteral("Velmora is up to date."),
                  QStringLiteral("Velmora %1 is the newest version available.")
                      .arg(QCoreApplication::applicationVersion()));
        break;
    case ZRSoftwareUpdate::Status::UpdateAvailable:
        offerUpdate(result.release);
        break;
    }
}

void VelmoraAppDelegate::_checkForUpdatesAtStart()
{
    if (!ZRVelmoraPreferencesLoader::sharedPreferences().checkForUpdatesAtStart ||
        ZRSoftwareUpdate::feedURL().isEmpty())
        return;
    // Once the program is up; only news is shown, a failure goes to the log.
    QTimer::singleShot(0, this, [] {
        const ZRSoftwareUpdate::Result result =
            ZRSoftwareUpdate::check(QCoreApplication::applicationVersion(), fetchFeed);
        if (result.status == ZRSoftwareUpdate::Status::UpdateAvailable)
            offerUpdate(result.release);
        else if (result.status == ZRSoftwareUpdate::Status::Failed)
            velmora::systemLog(QStringLiteral("The update check at start failed: ") + result.error);
    });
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
