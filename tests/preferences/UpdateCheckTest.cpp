#include "PreferencesFixture.h"
#include "ProxyEnvironment.h"

#include "VelmoraAppDelegate.h"
#include "ZRDefaultsKeys.h"
#include "ZRSoftwareUpdate.h"

#include <QCoreApplication>

#include <httplib.h>

#include <atomic>
#include <thread>

namespace {

// A version feed on loopback that answers what the test sets.
class FeedServer
{
public:
    FeedServer()
    {
        // Any address: as a proxy it gets whole URLs as its paths.
        _server.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.status = status;
            response.set_content(body, "application/json");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }
    ~FeedServer()
    {
        _server.stop();
        _thread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/feed.json").arg(_port); }
    QString proxy() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

    std::string body;
    int status = 200;
    std::atomic<int> requests{0};

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

class UpdateCheckTest : public PreferencesFixture
{
protected:
    void useFeed(const std::string& body, int status = 200)
    {
        feed.body = body;
        feed.status = status;
        writeSettings({{QVUpdateFeedURLDefaultsKey, feed.url()}});
    }

    FeedServer feed;
};

TEST_F(UpdateCheckTest, CheckForUpdatesSaysWhatItFound)
{
    ASSERT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(VELMORA_VERSION));
    const struct
    {
        const char* label;
        const char* feedAddress; // nullptr: the test's server
        std::string body;
        int status;
        const char* expectedMessage;
        const char* expectedInInformative;
    } cases[] = {
        {"no feed set", "", "", 200, "This copy of Velmora does not check for updates itself.",
         "software updater"},
        {"a newer version", nullptr,
         R"({"version": "99.1", "url": "https://example.org/v", "notes": "Faster."})", 200,
         "A new version of Velmora is available.", "Velmora 99.1 is available; you have"},
        {"the same version", nullptr, R"({"version": ")" VELMORA_VERSION R"("})", 200,
         "Velmora is up to date.", VELMORA_VERSION},
        {"an older version", nullptr, R"({"version": "0.0.1"})", 200, "Velmora is up to date.", ""},
        {"no version in the feed", nullptr, R"({"url": "https://example.org"})", 200,
         "Velmora could not check for updates.", "names no version"},
        {"not JSON", nullptr, "<html>Moved</html>", 200, "Velmora could not check for updates.",
         "not JSON"},
        {"an error status", nullptr, "{}", 404, "Velmora could not check for updates.", "404"},
        {"not a web address", "file:///etc/passwd", "", 200, "Velmora could not check for updates.",
         "not an https address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        useFeed(c.body, c.status);
        if (c.feedAddress)
            writeSettings({{QVUpdateFeedURLDefaultsKey, QString::fromUtf8(c.feedAddress)}});
        alerts.answers = {{velmora::AlertResponse::Alternate, false}}; // "Later"
        launch().checkForUpdates();
        ASSERT_EQ(alerts.shown.size(), 1);
        EXPECT_EQ(alerts.shown[0].messageText, c.expectedMessage);
        EXPECT_TRUE(alerts.shown[0].informativeText.contains(c.expectedInInformative))
            << alerts.shown[0].informativeText.toStdString();
        // Words for the user, never the name of a setting.
        EXPECT_FALSE(alerts.shown[0].informativeText.contains(QVUpdateFeedURLDefaultsKey));
    }
}

TEST_F(UpdateCheckTest, ANewVersionOffersItsDownload)
{
    useFeed(R"({"version": "99.0.0", "url": "https://example.org/velmora-99.tar.gz"})");
    alerts.answers = {{velmora::AlertResponse::Alternate, false}};
    launch().checkForUpdates();
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].defaultButton, "Download");
    EXPECT_EQ(alerts.shown[0].alternateButton, "Later");
}

TEST_F(UpdateCheckTest, TheCheckAtStartRunsOnlyWhenAskedAndShowsOnlyNews)
{
    const struct
    {
        const char* label;
        bool checkAtStart;
        std::string body;
        int expectedRequests;
        int expectedAlerts;
    } cases[] = {
        {"off", false, R"({"version": "99.0"})", 0, 0},
        {"on, a newer version", true, R"({"version": "99.0"})", 1, 1},
        {"on, up to date", true, R"({"version": "0.0.1"})", 1, 0},
        {"on, a broken feed", true, "garbage", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        feed.requests = 0;
        useFeed(c.body);
        writeSettings({{QVCheckForUpdatesAtStartDefaultsKey, c.checkAtStart}});
        alerts.answers = {{velmora::AlertResponse::Alternate, false}};
        launch();
        QCoreApplication::processEvents(); // the check runs once the program is up
        EXPECT_EQ(feed.requests, c.expectedRequests);
        int updateAlerts = 0;
        for (const velmora::Alert& alert : alerts.shown)
            updateAlerts += alert.messageText.contains("new version") ? 1 : 0;
        EXPECT_EQ(updateAlerts, c.expectedAlerts);
    }
}

TEST(SoftwareUpdateFeed, VersionsCompareByTheirNumbers)
{
    const struct
    {
        const char* running;
        const char* feed;
        ZRSoftwareUpdate::Status expected;
    } cases[] = {
        {"1.9.0", "1.10.0", ZRSoftwareUpdate::Status::UpdateAvailable},
        {"1.10.0", "1.9.9", ZRSoftwareUpdate::Status::UpToDate},
        {"2.0", "2.0.0", ZRSoftwareUpdate::Status::UpToDate},
        {"2.0.0", "2.0.1", ZRSoftwareUpdate::Status::UpdateAvailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.running) + " vs " + c.feed);
        const QByteArray body = QByteArray(R"({"version": ")") + c.feed + R"("})";
        const ZRSoftwareUpdate::Result result = ZRSoftwareUpdate::check(
            "https://example.org/feed", c.running, [&](const QUrl&, QByteArray* out, QString*) {
                *out = body;
                return true;
            });
        EXPECT_EQ(result.status, c.expected);
    }
}

// Every request of the test goes to the feed server as its proxy, loopback excepted: a
// request to another host over plain http would reach it with the whole URL.
class PlainHttpFeedTest : public UpdateCheckTest
{
protected:
    ProxyEnvironment environment{feed.proxy(), "127.0.0.1"};
};

TEST_F(PlainHttpFeedTest, AFeedOnAnotherHostIsNotFetchedOverPlainHttp)
{
    useFeed(R"({"version": "99.0", "url": "https://example.org/v"})");
    writeSettings(
        {{QVUpdateFeedURLDefaultsKey, QStringLiteral("http://updates.example.org/feed.json")}});
    launch().checkForUpdates();
    EXPECT_EQ(feed.requests, 0);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, "Velmora could not check for updates.");
    EXPECT_TRUE(alerts.shown[0].informativeText.contains("https"))
        << alerts.shown[0].informativeText.toStdString();
}

TEST_F(PlainHttpFeedTest, ADownloadOverPlainHttpIsNotOffered)
{
    useFeed(R"({"version": "99.0", "url": "http://downloads.example.org/velmora-99.tar.gz"})");
    launch().checkForUpdates();
    EXPECT_EQ(feed.requests, 1);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, "A new version of Velmora is available.");
    EXPECT_EQ(alerts.shown[0].defaultButton, "OK");
    EXPECT_TRUE(alerts.shown[0].alternateButton.isEmpty());
}

TEST(SoftwareUpdateFeed, OnlyHttpsAddressesAreOfferedForDownload)
{
    const struct
    {
        const char* url;
        bool offered;
    } cases[] = {
        {"https://x.org/a", true},
        {"HTTPS://x.org:8443/velmora.tar.gz", true},
        {"http://x.org/a", false},
        {"http://localhost.example.com/a", false},
        {"javascript:alert(1)", false},
        {"ftp://x.org/a", false},
        {"file:///tmp/velmora.tar.gz", false},
        // Loopback stays reachable over plain http: nothing crosses the network.
        {"http://127.0.0.1:8000/a", true},
        {"http://localhost:8000/a", true},
        {"http://[::1]:8000/a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto release = ZRSoftwareUpdate::parseFeed(
            QByteArray(R"({"version": "3", "url": ")") + c.url + R"("})");
        ASSERT_TRUE(release.has_value());
        EXPECT_EQ(release->downloadURL.isEmpty(), !c.offered);
    }
}

} // namespace
