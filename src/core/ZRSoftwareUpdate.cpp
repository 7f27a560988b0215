/*
 * Fetches a JSON description of a release and decides whether it is newer than the running
 * version. check takes the address from the settings or from its caller, tests it, runs the
 * caller's fetcher, passes the body to parseFeed and compares the versions. An address, fetch or
 * feed that cannot be used ends as a Failed result with a text to show.
 */
#include "ZRSoftwareUpdate.h"

#include "SettingsStore.h"
#include "ZRDefaultsKeys.h"
#include "ZRHTTPAddress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {
ZRSoftwareUpdate::Result failure(const QString& error)
{
    ZRSoftwareUpdate::Result result;
    result.status = ZRSoftwareUpdate::Status::Failed;
    result.error = error;
    return result;
}
} // namespace

QString ZRSoftwareUpdate::feedURL()
{
    return velmora::SettingsStore::defaults()
        .value(QVUpdateFeedURLDefaultsKey)
        .toString()
        .trimmed();
}

bool ZRSoftwareUpdate::checksAtStart()
{
    return velmora::SettingsStore::defaults().value(QVCheckForUpdatesAtStartDefaultsKey).toBool();
}

std::optional<ZRSoftwareUpdate::Release> ZRSoftwareUpdate::parseFeed(const QByteArray& body,
                                                                     QString* error)
{
    // Lets each failing branch be a single return: the reason is stored only if the caller asked
    // for it, and nullopt converts to the empty optional.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (document.isNull())
        return fail(
            QStringLiteral("The update feed is not JSON (%1).").arg(parseError.errorString()));
    if (!document.isObject())
        return fail(QStringLiteral("The update feed is not a JSON object."));
    const QJsonObject feed = document.object();

    Release release;
    release.versionText = feed.value(QLatin1String("version")).toString().trimmed();
    qsizetype suffixIndex = 0;
    release.version = QVersionNumber::fromString(release.versionText, &suffixIndex);
    // suffixIndex is where the dotted number ended, so leftover text is refused: "1.2.0" ends at 5
    // of 5 characters, "1.2.0-beta" at 5 of 10. A missing or non-string version becomes an empty
    // text and a null version, and fails too.
    if (release.version.isNull() || suffixIndex != release.versionText.size())
        return fail(QStringLiteral("The update feed names no version."));

    // An address that is not accepted does not fail the feed; the release is still reported, only
    // without a download.
    const QUrl download(feed.value(QLatin1String("url")).toString().trimmed());
    // The program offers to open it: https only (plain http only to a loopback host).
    if (ZRHTTPAddress::isSecureOrLoopbackURL(download))
        release.downloadURL = download;
    release.notes = feed.value(QLatin1String("notes")).toString();
    return release;
}

ZRSoftwareUpdate::Result ZRSoftwareUpdate::check(const QString& runningVersion,
                                                 const Fetcher& fetch)
{
    return check(feedURL(), runningVersion, fetch);
}

ZRSoftwareUpdate::Result ZRSoftwareUpdate::check(const QString& feedAddress,
                                                 const QString& runningVersion,
                                                 const Fetcher& fetch)
{
    // The default Result has the status NoFeed, so a blank address is not reported as an error.
    if (feedAddress.trimmed().isEmpty())
        return {};
    const QUrl feed(feedAddress.trimmed());
    // The feed decides what is offered: it is trusted over https only.
    if (!ZRHTTPAddress::isSecureOrLoopbackURL(feed))
        return failure(QStringLiteral("The update feed address \"%1\" is not an https address.")
                           .arg(feedAddress));

    QByteArray body;
    QString why;
    // An empty std::function counts as a failed fetch, since calling one would throw.
    if (!fetch || !fetch(feed, &body, &why))
        return failure(why.isEmpty() ? QStringLiteral("The update feed could not be fetched.")
                                     : why);
    const std::optional<Release> release = parseFeed(body, &why);
    if (!release)
        return failure(why);

    Result result;
    result.release = *release;
    // 2.0 and 2.0.0 are the same version.
    const QVersionNumber running = QVersionNumber::fromString(runningVersion).normalized();
    // Compared number by number, not as text: 1.10.0 is newer than 1.9, because 10 is greater than
    // 9.
    result.status = QVersionNumber::compare(release->version.normalized(), running) > 0
                        ? Status::UpdateAvailable
                        : Status::UpToDate;
    return result;
}
