#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <functional>
#include <optional>

// Settings of the update check: the address of the version feed, and whether the
// program checks it at every start.
inline const QString QVUpdateFeedURLDefaultsKey = QStringLiteral("UpdateFeedURL");

// The software-update check: reads the version feed named in the settings and compares
// the newest release it describes with the running version. The feed is a JSON object:
//   {"version": "1.2.0", "url": "https://example.org/velmora-1.2.0.tar.gz",
//    "notes": "What changed, in a sentence or two."}
// "version" is required (dotted numbers); "url" and "notes" are optional. The feed and
// the download address are https (plain http only to a loopback host).
class ZRSoftwareUpdate
{
public:
    struct Release
    {
        QVersionNumber version;
        QString versionText; // as the feed wrote it
        QUrl downloadURL;    // empty when the feed gives none (or not https)
        QString notes;
    };

    enum class Status {
        NoFeed,          // no feed address in the settings
        Failed,          // the feed could not be fetched or read; error says why
        UpToDate,        // the feed's newest version is not newer than this one
        UpdateAvailable, // release describes the newer version
    };

    struct Result
    {
        Status status = Status::NoFeed;
        Release release;
        QString error;
    };

    // Fetches the feed: true with its body, or false with a reason.
    using Fetcher = std::function<bool(const QUrl& feed, QByteArray* body, QString* error)>;

    // The feed address from the settings; empty when none is set.
    static QString feedURL();
    static bool checksAtStart();

    static std::optional<Release> parseFeed(const QByteArray& body, QString* error = nullptr);
    static Result check(const QString& runningVersion, const Fetcher& fetch);
    // The same with the feed address given.
    static Result check(const QString& feedAddress, const QString& runningVersion,
                        const Fetcher& fetch);
};
