/*
 * Drives the Harvest plug-in through loading, saving, a rejected post and an accepted one, then
 * sends one request and one log line straight through the host. The log lines are then joined into
 * one text, which is checked for expected entries and searched for the secrets in plain and Base64
 * form.
 */
#include "HarvestPosterFixture.h"

#include "ZRHeartbeat.h"
#include "ZRPostingHost.h"

// A whole run with the debug log on: lists, save, posts that fail and succeed, and a
// service that wants its token in the URL. No password or token may reach the log.
class LogSecretsTest : public HarvestPosterFixture
{
};

TEST_F(LogSecretsTest, NoPasswordOrTokenReachesTheLog)
{
    enableLogging();
    const QString stored = QStringLiteral("Orbit-Pa55word");
    const QString typed = QStringLiteral("N3w-Pa55word");
    const QString token = QStringLiteral("T0ken-4-Query");
    storePassword(stored);
    answerLists();
    service.answer(QStringLiteral("POST"), QStringLiteral("/daily/add"), 422,
                   "<error>Invalid hours</error>");

    plugin->setupView();
    plugin->loadFromDictionary(setup());
    // Two different passwords pass through the run: the stored one is in place when the lists
    // load, and this one is typed over it before saving.
    field("_postPasswordField")->setText(typed);
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    ZRHeartbeat::setCurrentTime(42);
    EXPECT_FALSE(plugin->postWithDictionary(saved));
    // This takes the place of the 422 answer for the same method and path, so the same dictionary
    // now posts successfully.
    service.answer(QStringLiteral("POST"), QStringLiteral("/daily/add"), 201, "<ok/>");
    EXPECT_TRUE(plugin->postWithDictionary(saved));

    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 500, "");
    plugin->loadFromDictionary(saved);

    host().dataFromURL(service.baseURL() + QStringLiteral("/api.php?path_info=projects&token=") +
                           token,
                       QStringLiteral("ann"), typed);
    // The password goes in as an ordinary format argument, so the search below passes only if it
    // is kept out between this call and the log.
    host().log("ZRHarvestPoster: a careless line with %@", typed);

    const QStringList lines = loggedLines();
    const QString log = lines.join(u'\n');
    // The log was really on and wrote the exchange.
    EXPECT_TRUE(log.contains(QStringLiteral("ZRHarvestPoster: getting projects for ann at orbit")))
        << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("ZRHarvestPoster: removed items, getting project list")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("status code 422, received <error>Invalid hours</error>")));
    EXPECT_TRUE(log.contains(QStringLiteral(" 500")));
    EXPECT_TRUE(log.contains(QStringLiteral("Got data from URL")));

    // Basic authentication sends Base64 of "user:password", so a logged header would give the
    // password away without containing its plain text.
    const QStringList secrets{
        stored,
        typed,
        token,
        QString::fromLatin1((QStringLiteral("ann:") + stored).toUtf8().toBase64()),
        QString::fromLatin1((QStringLiteral("ann:") + typed).toUtf8().toBase64()),
    };
    for (const QString& secret : secrets)
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in\n" << log.toStdString();
}
