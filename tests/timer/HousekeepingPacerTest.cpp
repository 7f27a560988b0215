#include "VelmoraTestEnvironment.h"

#include "ZRHeartbeat.h"
#include "ZRHousekeepingPacer.h"

#include <QTest>
#include <QTimer>

namespace {

using HousekeepingPacerTest = VelmoraTestEnvironment;

TEST_F(HousekeepingPacerTest, TheHousekeepingRidesOnTheClockWhileItRuns)
{
    QTimer own;
    own.setInterval(1000);
    own.start();
    int runs = 0;
    int timesSetDuringWork = 0;
    ZRHousekeepingPacer pacer(&own, [&] {
        ++runs;
        // Work that sets the time (the idle check does) must not run itself again.
        ZRHeartbeat::setCurrentTime(ZRHeartbeat::currentTime());
        ++timesSetDuringWork;
    });
    EXPECT_TRUE(own.isActive()) << "stopped clock: the housekeeping's own timer drives it";

    ASSERT_TRUE(ZRHeartbeat::start());
    EXPECT_FALSE(own.isActive()) << "running clock: one timer, one wake-up";
    const int atStart = runs;
    EXPECT_EQ(atStart, 0) << "starting is not a tick";

    // Times set by hand between ticks are not ticks.
    ZRHeartbeat::setCurrentTime(100);
    ZRHeartbeat::setCurrentTime(200);
    EXPECT_EQ(runs, atStart);

    QTest::qWait(2300); // two ticks of the clock
    EXPECT_EQ(runs, atStart + 2);
    EXPECT_EQ(timesSetDuringWork, runs);

    ASSERT_TRUE(ZRHeartbeat::stop());
    EXPECT_TRUE(own.isActive());
    const int atStop = runs;
    ZRHeartbeat::setCurrentTime(5);
    EXPECT_EQ(runs, atStop) << "a stopped clock's changes drive nothing";
}

} // namespace

namespace {

// The housekeeping may wait for the user (the idle question runs a dialog's event loop);
// the clock goes on counting meanwhile.
TEST_F(HousekeepingPacerTest, TheClockCountsWhileTheHousekeepingWaits)
{
    QTimer own;
    own.setInterval(1000);
    std::uint64_t countedWhileWaiting = 0;
    bool waited = false;
    ZRHousekeepingPacer pacer(&own, [&] {
        if (waited)
            return;
        waited = true;
        const std::uint64_t before = ZRHeartbeat::currentTime();
        (void)QTest::qWaitFor([&] { return ZRHeartbeat::currentTime() >= before + 2; }, 10000);
        countedWhileWaiting = ZRHeartbeat::currentTime() - before;
    });
    ASSERT_TRUE(ZRHeartbeat::start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return waited; }, 10000));
    EXPECT_GE(countedWhileWaiting, 2u);
    ASSERT_TRUE(ZRHeartbeat::stop());
}

} // namespace
