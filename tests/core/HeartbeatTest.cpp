/*
 * Checks what the heartbeat clock tells its veins, what it posts, when it asks the administrator
 * and how it counts. JournalVein writes down the texts it is handed and the fixture writes
 * "changed" for each heartbeatChanged, both into one journal, so a single list shows how the two
 * channels interleave. The clock is reached through static calls that act on the current world, so
 * the base fixture has to set that world up before a test touches it.
 */
#include "VelmoraTestEnvironment.h"

#include "ZRHeartbeat.h"
#include "ZRNotifier.h"
#include "ZRTimeTransformer.h"
#include "ZRVein.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Writes what it sees into a shared journal, so the order of veins and notifications
// can be checked across objects.
class JournalVein : public QObject, public ZRVein
{
public:
    // The journal is borrowed and must outlive the vein. Here it is a fixture member, while the
    // veins are locals of the test bodies and end first.
    explicit JournalVein(QStringList* journal) : _journal(journal) {}
    void heartbeat(const std::optional<QString>& text) override
    {
        _journal->append(QStringLiteral("vein:") + text.value_or(QStringLiteral("<none>")));
    }

private:
    QStringList* _journal;
};

class HeartbeatTest : public VelmoraTestEnvironment
{
protected:
    void SetUp() override
    {
        // The base goes first: each world has notifications of its own, so a connection made
        // earlier would not listen to the world under test.
        VelmoraTestEnvironment::SetUp();
        connection = QObject::connect(&velmora::ZRNotifier::instance(),
                                      &velmora::ZRNotifier::heartbeatChanged,
                                      [this] { journal.append(QStringLiteral("changed")); });
    }
    void TearDown() override
    {
        // The lambda captures the fixture but the connection names no receiver object, so Qt would
        // not cut it when the fixture ends. It has to be cut by hand while the journal still
        // exists.
        QObject::disconnect(connection);
        VelmoraTestEnvironment::TearDown();
    }

    QStringList journal;
    QMetaObject::Connection connection;
};

// Hours are neither wrapped into days nor held to two digits. 5000000000 seconds are 1388888 hours
// with 3200 left over, which is 53 minutes and 20 seconds; the largest 64-bit value must not
// overflow on the way.
TEST(TimeTransformer, FormatsWholeHoursMinutesAndSeconds)
{
    const struct
    {
        std::uint64_t seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {60, "00:01:00"},
        {3599, "00:59:59"},
        {3600, "01:00:00"},
        {216000, "60:00:00"},
        {360000, "100:00:00"},
        {5000000000ULL, "1388888:53:20"},
        {UINT64_MAX, "5124095576030431:00:15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZRTimeTransformer::stringFromSeconds(c.seconds), QLatin1String(c.text))
            << c.seconds;
    EXPECT_EQ(ZRTimeTransformer::transformedValue(QVariant()), QStringLiteral("00:00:00"));
}

TEST_F(HeartbeatTest, StartNotifiesVeinsBeforePostingAndStopTheOtherWayRound)
{
    JournalVein vein(&journal);
    ZRHeartbeat::sharedHeartbeat().addVein(&vein);
    // Joining already writes one entry, which does not belong to the order being checked.
    journal.clear();
    ZRHeartbeat::setCurrentTime(61);

    ASSERT_TRUE(ZRHeartbeat::start());
    ASSERT_TRUE(ZRHeartbeat::stop());
    // The first entry comes from setting the time to 61. Start then adds the vein before
    // "changed", and stop adds "changed" before the vein.
    EXPECT_EQ(journal, (QStringList{"vein:00:01:01", "vein:00:01:01", "changed", "changed",
                                    "vein:00:01:01"}));
}

TEST_F(HeartbeatTest, StartWhileRunningAsksNothingAndPostsNothing)
{
    requireAdministrator(true);
    ASSERT_TRUE(ZRHeartbeat::start());
    // The first start has asked already, so the second is measured against this count rather than
    // against zero.
    const int asked = authorizer.callCount();
    journal.clear();
    EXPECT_TRUE(ZRHeartbeat::start());
    EXPECT_EQ(authorizer.callCount(), asked);
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(HeartbeatTest, StopWhileStoppedStillAsksPostsAndNotifies)
{
    JournalVein vein(&journal);
    ZRHeartbeat::sharedHeartbeat().addVein(&vein);
    requireAdministrator(true);
    journal.clear();
    EXPECT_TRUE(ZRHeartbeat::stop());
    EXPECT_EQ(authorizer.callCount(), 1);
    EXPECT_EQ(journal, (QStringList{"changed", "vein:00:00:00"}));
}

TEST_F(HeartbeatTest, RefusedAdministratorLeavesEverythingAsItWas)
{
    JournalVein vein(&journal);
    ZRHeartbeat::sharedHeartbeat().addVein(&vein);
    requireAdministrator(true);
    authorizer.setGrants(false);
    journal.clear();

    EXPECT_FALSE(ZRHeartbeat::start());
    EXPECT_FALSE(ZRHeartbeat::isBeating());

    // A refused stop can only be seen on a running clock, so permission is given for one start and
    // then taken back.
    authorizer.setGrants(true);
    ASSERT_TRUE(ZRHeartbeat::start());
    authorizer.setGrants(false);
    journal.clear();
    EXPECT_FALSE(ZRHeartbeat::stop());
    EXPECT_TRUE(ZRHeartbeat::isBeating());
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(HeartbeatTest, NoAdministratorCheckWithoutTheRequirement)
{
    requireAdministrator(false);
    // The authorizer would refuse if it were consulted, so both calls can succeed only by passing
    // it by.
    authorizer.setGrants(false);
    EXPECT_TRUE(ZRHeartbeat::start());
    EXPECT_TRUE(ZRHeartbeat::stop());
    EXPECT_EQ(authorizer.callCount(), 0);
}

// A keychain that cannot be read must not open the lock: once any failure read as "not
// required" for the rest of the run. While the requirement is known to be on, start and
// stop are refused with the reason; a desktop that never turned it on is not locked out.
TEST_F(HeartbeatTest, AKeychainThatCannotBeReadKeepsTheLockShut)
{
    const struct
    {
        const char* label;
        bool requirementOn; // as the last successful read found it
        bool startsAndStops;
    } cases[] = {{"requirement on", true, false}, {"requirement never on", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh fixture. The test framework's own SetUp and TearDown surround the
        // loop, so the calls still pair up.
        TearDown();
        SetUp();
        requireAdministrator(c.requirementOn);
        ZRVelmoraPreferencesLoader::requiresAdminPassword(); // read once while it works
        startAgain();                                        // the next start of the program
        authorizer.setGrants(true);
        const int asked = authorizer.callCount();
        keychain.setUnavailable(QStringLiteral("The keyring is locked."));

        EXPECT_EQ(ZRHeartbeat::start(), c.startsAndStops);
        EXPECT_EQ(ZRHeartbeat::isBeating(), c.startsAndStops);
        EXPECT_EQ(authorizer.callCount(), asked) << "no password is asked for on a guess";
        if (!c.startsAndStops) {
            ASSERT_EQ(alerts.shown.size(), 1);
            EXPECT_TRUE(alerts.shown[0].informativeText.contains("The keyring is locked."));
        }

        // Unlocked again: the requirement is read afresh, not remembered as failed.
        keychain.setUnavailable(QString());
        // With the requirement on, this is the first start that succeeds, and it asks once. In the
        // other case the clock has been running since the start above, so the call succeeds
        // without asking.
        EXPECT_TRUE(ZRHeartbeat::start());
        EXPECT_EQ(authorizer.callCount(), asked + (c.requirementOn ? 1 : 0));
        ZRHeartbeat::stop();
    }
}

TEST_F(HeartbeatTest, VeinsGetTheLastTextOnJoiningAndNothingAfterReset)
{
    ZRHeartbeat::setCurrentTime(3600);
    JournalVein late(&journal);
    ZRHeartbeat::sharedHeartbeat().addVein(&late);
    EXPECT_EQ(journal, QStringList{"vein:01:00:00"});

    journal.clear();
    // Reset blanks the veins only: the counted time and the last text stay as they were.
    ZRHeartbeat::reset();
    EXPECT_EQ(journal, QStringList{"vein:<none>"});
    EXPECT_EQ(ZRHeartbeat::currentTime(), 3600u);
    EXPECT_EQ(ZRHeartbeat::sharedHeartbeat().previousTimeString(), QStringLiteral("01:00:00"));

    QObject notAVein;
    ZRHeartbeat::sharedHeartbeat().addVein(&notAVein); // ignored, must not crash later
    ZRHeartbeat::setCurrentTime(5);
    EXPECT_EQ(journal.last(), QStringLiteral("vein:00:00:05"));
}

TEST_F(HeartbeatTest, ADestroyedVeinDropsOut)
{
    auto vein = std::make_unique<JournalVein>(&journal);
    ZRHeartbeat::sharedHeartbeat().addVein(vein.get());
    vein.reset();
    ZRHeartbeat::setCurrentTime(1); // would crash if the vein were still called
    // The one entry is the text handed over on joining; the later time change adds none.
    EXPECT_EQ(journal.size(), 1);
}

TEST_F(HeartbeatTest, TicksAddOneSecondEach)
{
    ZRHeartbeat::setCurrentTime(10);
    ASSERT_TRUE(ZRHeartbeat::start());
    QElapsedTimer waited;
    waited.start();
    // The ticks need a running event loop. The limit of five seconds makes a clock that stands
    // still fail the check below instead of hanging the test.
    while (ZRHeartbeat::currentTime() < 12 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(ZRHeartbeat::currentTime(), 12u);
}

} // namespace
