/*
 * Runs the update check and turns its outcome into alerts. Both entry points pass the running
 * version and fetchFeed to ZRSoftwareUpdate::check, which returns a status with either a release
 * or an error text. The check on request shows an alert for each status it handles, while the one
 * at start stays silent unless there is a release to offer. Either way a new release goes through
 * offerUpdate, and a failure is logged.
 */
#include "ZRUpdateCheckDialogs.h"

#include "PlatformServices.h"
#include "SystemLog.h"
#include "ZRHTTPRequest.h"
#include "ZRSoftwareUpdate.h"
#include "ZRURLConnection.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTimer>

using velmora::showAlert;

namespace {
// The feed is fetched like everything else the program fetches: TLS verified, proxies
// honoured, the interface repainting while it waits.
bool fetchFeed(const QUrl& feed, QByteArray* body, QString* error)
{
    // The local cache is passed over, since a stored copy of the feed could hide a newer release.
    ZRHTTPRequest request(feed.toString(QUrl::FullyEncoded),
                          ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData, 20.0);
    const ZRHTTPReply reply = ZRURLConnection::sendSynchronousRequest(request);
    // A failed reply has either an error text of its own or only a status code: a 404 without a
    // text reads "The update feed answered with status 404." *body is left untouched on failure.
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
    // With nothing to download there is no choice to offer, so the alert runs without the two
    // button texts and its answer is ignored.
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

void ZRUpdateCheckDialogs::checkNow()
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

void ZRUpdateCheckDialogs::checkAtStart(QObject* context)
{
    if (!ZRVelmoraPreferencesLoader::sharedPreferences().checkForUpdatesAtStart ||
        ZRSoftwareUpdate::feedURL().isEmpty())
        return;
    // Once the program is up; only news is shown, a failure goes to the log.
    QTimer::singleShot(0, context, [] {
        // The zero timer fires from the event loop, after checkAtStart has returned. If the
        // context object is destroyed before that, Qt drops the call.
        const ZRSoftwareUpdate::Result result =
            ZRSoftwareUpdate::check(QCoreApplication::applicationVersion(), fetchFeed);
        // Other statuses, up to date among them, match neither test and pass without a word.
        if (result.status == ZRSoftwareUpdate::Status::UpdateAvailable)
            offerUpdate(result.release);
        else if (result.status == ZRSoftwareUpdate::Status::Failed)
            velmora::systemLog(QStringLiteral("The update check at start failed: ") + result.error);
    });
}
