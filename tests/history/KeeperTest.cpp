// The keeper between the real clock, the real library and a real journal file: what
// each start, stop and tick writes, editing intervals with the total following, a full
// disk and a damaged file. The clock's ticks are its vein calls (setCurrentTime), and
// "now" is a hand-moved clock so that the test waits for nothing.

#include "KeeperFixture.h"
#include "ZRHistoryProjectID.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

namespace {
using KeeperTest = KeeperFixture;
} // namespace

// Expectations are checked through intervalsOnDisk, a second connection to the file, so they tell
// what was really written and not just what the keeper holds in memory. Alpha starts at 100 s, so
// 30 ticks make its total 130 and 42 ticks make it 142.
TEST_F(KeeperTest, StartOpensTheTickAdvancesEveryThirtySecondsAndStopCloses)
{
    makeKeeper();
    const QDateTime started = now;
    ASSERT_TRUE(ZRHeartbeat::start());
    QList<ZRJournalInterval> onDisk = intervalsOnDisk();
    ASSERT_EQ(onDisk.size(), 1);
    EXPECT_TRUE(onDisk[0].open);
    EXPECT_EQ(onDisk[0].start.utc, started.toSecsSinceEpoch());
    EXPECT_EQ(onDisk[0].secondsBefore, 100u);

    // Between writes the end on disk lags behind the clock: after 29 ticks it still equals the
    // start, and the 30th tick moves it by the whole 30 seconds.
    tick(29);
    EXPECT_EQ(intervalsOnDisk()[0].end.utc, started.toSecsSinceEpoch()) << "written too soon";
    tick(1);
    EXPECT_EQ(intervalsOnDisk()[0].end.utc, started.toSecsSinceEpoch() + 30);
    EXPECT_EQ(intervalsOnDisk()[0].secondsAfter, 130u);

    // Twelve more ticks do not reach the next thirty-second write, so the 42 seconds read below
    // can only have been written by the stop.
    tick(12);
    stop();
    onDisk = intervalsOnDisk();
    EXPECT_FALSE(onDisk[0].open);
    EXPECT_EQ(onDisk[0].seconds(), 42);
    EXPECT_EQ(onDisk[0].secondsAfter, 142u);

    // A stopped clock whose time is set costs the journal nothing.
    ZRHeartbeat::setCurrentTime(5);
    // Sixty calls are twice the distance between two writes, so a count that went on while the
    // clock stands still would show up as a changed interval.
    for (int i = 0; i < 60; ++i)
        keeper->heartbeat(QStringLiteral("00:00:05"));
    EXPECT_EQ(intervalsOnDisk().size(), 1);
    EXPECT_EQ(intervalsOnDisk()[0].secondsAfter, 142u);
}

TEST_F(KeeperTest, ASwitchClosesOneProjectsIntervalAndTheNextStartOpensTheOther)
{
    makeKeeper();
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(10);
    stop();
    current = QStringLiteral("Beta");
    // The clock knows only a number, not whose it is, so a switch needs both steps: the host looks
    // up "current" when asked, and the clock must be set to Beta's own 500 s. Otherwise Beta would
    // start from Alpha's 110.
    ZRHeartbeat::setCurrentTime(500);
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(5);
    // No stop comes first, so finish itself has to close the open interval, with the five seconds
    // run so far.
    keeper->finish(); // quitting with the clock running
    const QList<ZRJournalInterval> onDisk = intervalsOnDisk();
    ASSERT_EQ(onDisk.size(), 2);
    EXPECT_EQ(onDisk[0].projectName, QStringLiteral("Alpha"));
    EXPECT_EQ(onDisk[1].projectName, QStringLiteral("Beta"));
    EXPECT_EQ(onDisk[1].seconds(), 5);
    EXPECT_FALSE(onDisk[1].open);
    // An empty answer from check means that the journal and the projects' totals agree.
    EXPECT_TRUE(keeper->journal().check(keeper->totalsByID()).isEmpty());
}

TEST_F(KeeperTest, ARenamedProjectKeepsItsHistory)
{
    makeKeeper();
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(10);
    stop();
    // Taken before the renaming, so that the last line can show that the new name left the id
    // alone.
    const QString id = ZRHistoryProjectID::of(*record(QStringLiteral("Alpha")));
    ASSERT_FALSE(id.isEmpty());
    record(QStringLiteral("Alpha"))->setName(QStringLiteral("Alpha Renamed"));
    // Records are looked up by name, so "current" must follow the renaming or the host would no
    // longer find the running project.
    current = QStringLiteral("Alpha Renamed");
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(10);
    stop();
    const QList<ZRJournalInterval> onDisk = intervalsOnDisk();
    ASSERT_EQ(onDisk.size(), 2);
    EXPECT_EQ(onDisk[0].projectId, onDisk[1].projectId);
    // This interval was recorded while the project was still called Alpha, yet it reads back under
    // the new name: both intervals belong to one project entry, found by its id.
    EXPECT_EQ(onDisk[0].projectName, QStringLiteral("Alpha Renamed"));
    EXPECT_EQ(keeper->journal().projects().size(), 1);
    EXPECT_EQ(ZRHistoryProjectID::of(*record(QStringLiteral("Alpha Renamed"))), id);
}

// Alpha is the current project, so an edit has to reach both the clock and the record. The total
// goes from 3700 to 3100 when 600 s are cut off, and to the initial 100 when the remaining 3000 s
// are deleted.
TEST_F(KeeperTest, ChangingOrDeletingAnIntervalMovesTheProjectsTotal)
{
    makeKeeper();
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(3600);
    stop(); // Alpha: 100 + 3600
    const qint64 id = intervalsOnDisk()[0].id;
    // Only "now" moves here, not the clock: ten minutes pass after the stop without adding to the
    // total.
    now = now.addSecs(600);
    QString why;

    // Ten minutes shorter.
    const ZRJournalInterval hour = *keeper->journal().interval(id);
    ASSERT_TRUE(keeper->moveInterval(id, hour.start.toDateTime(),
                                     hour.end.toDateTime().addSecs(-600), &why))
        << why.toStdString();
    EXPECT_EQ(ZRHeartbeat::currentTime(), 3100u);
    EXPECT_EQ(record(QStringLiteral("Alpha"))->seconds(), 3100u);
    // Deleted: the other 50 minutes go too.
    ASSERT_TRUE(keeper->deleteInterval(id, &why)) << why.toStdString();
    EXPECT_EQ(ZRHeartbeat::currentTime(), 100u);
    EXPECT_EQ(record(QStringLiteral("Alpha"))->seconds(), 100u);
    EXPECT_TRUE(intervalsOnDisk().isEmpty());
    EXPECT_EQ(entryKinds(), (QStringList{"interval-edited", "interval-deleted"}));
    EXPECT_GE(saves, 2);
    EXPECT_TRUE(keeper->journal().check(keeper->totalsByID()).isEmpty());

    // Refused: the end before the start, an end in the future, the interval under way.
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(5);
    // Read while the clock runs, because the optional is dereferenced directly and needs an open
    // interval.
    const qint64 running = *keeper->openIntervalId();
    EXPECT_FALSE(keeper->deleteInterval(running, &why));
    EXPECT_FALSE(keeper->moveInterval(running, now, now.addSecs(-1), &why));
    EXPECT_FALSE(keeper->moveInterval(running, now, now.addSecs(60), &why));
    // The earlier interval was deleted above, so the one left is the running one, which the
    // refused calls did not remove.
    EXPECT_EQ(intervalsOnDisk().size(), 1);
}

// The interval holds 600 s but the project was reset to 0 afterwards, so plain subtraction would
// give -600. The deletion must still succeed, with the total held at 0.
TEST_F(KeeperTest, NeverTakesAProjectBelowZero)
{
    makeKeeper();
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(600);
    stop();
    ZRHeartbeat::setCurrentTime(0); // reset by hand
    record(current)->setSeconds(0);
    // The stop left the total at 100 + 600 = 700. This entry accounts for the fall to 0, which no
    // interval explains.
    keeper->noteChange(ZRJournalKind::reset, 700, 0);
    QString why;
    ASSERT_TRUE(keeper->deleteInterval(intervalsOnDisk()[0].id, &why)) << why.toStdString();
    EXPECT_EQ(ZRHeartbeat::currentTime(), 0u);
    EXPECT_TRUE(keeper->journal().check(keeper->totalsByID()).isEmpty());
}

// Alpha runs from 100 to 500 and gives up 300, leaving 200; Beta goes from 500 to 800. Each side
// needs its own entry, since neither change comes from a running clock.
TEST_F(KeeperTest, TimeBookedToAnotherProjectIsExplainedInBoth)
{
    makeKeeper();
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(400);
    // The idle answer: the clock loses 300 s while stopped, Beta gains them.
    stop();
    ZRHeartbeat::setCurrentTime(200);
    keeper->noteChange(ZRJournalKind::idleRemoved, 500, 200);
    record(current)->setSeconds(200);
    record(QStringLiteral("Beta"))->setSeconds(800);
    // The last argument names the project concerned; the call above leaves it out and so speaks of
    // the current one.
    keeper->noteChange(ZRJournalKind::idleReceived, 500, 800, record(QStringLiteral("Beta")));
    // A further run from 200 shows that the next interval follows on from the corrected total and
    // not from the 500 of the last stop.
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(10);
    stop();
    EXPECT_EQ(entryKinds(), (QStringList{"idle-removed", "idle-received"}));
    EXPECT_TRUE(keeper->journal().check(keeper->totalsByID()).isEmpty());
}

TEST_F(KeeperTest, APostOfTheSameTimeIsRecognised)
{
    makeKeeper();
    EXPECT_FALSE(keeper->alreadyPosted(100));
    // Same time as the successful post below, but marked as failed, so it must not count as
    // posted.
    keeper->notePost(QStringLiteral("Harvest"), 100, false, 500);
    EXPECT_FALSE(keeper->alreadyPosted(100)) << "a failed post posted nothing";
    keeper->notePost(QStringLiteral("Harvest"), 100, true, 201);
    const std::optional<QDateTime> posted = keeper->alreadyPosted(100);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->toSecsSinceEpoch(), now.toSecsSinceEpoch());
    // One second more is already another time: the match is exact.
    EXPECT_FALSE(keeper->alreadyPosted(101));
    const ZRJournalEntry last = keeper->journal().entries().last();
    EXPECT_EQ(last.service, QStringLiteral("Harvest"));
    EXPECT_EQ(last.answerStatus, 201);
    EXPECT_EQ(last.outcome, QStringLiteral("posted"));
}

// A full disk, made with the file-size limit (works for root as for anyone): nothing the
// process writes may grow a file. The clock goes on, the user is told once, and the
// first write after the limit is lifted marks the gap.
TEST_F(KeeperTest, AFullDiskStopsTheHistoryButNotTheClock)
{
    makeKeeper();
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(30);
    ASSERT_EQ(intervalsOnDisk()[0].secondsAfter, 130u);

    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the keeper can handle.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit full = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    full.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    // Long enough for three of the thirty-second writes to fall due; the stop, the new start and
    // the 30 ticks after it also happen under the limit.
    tick(95);
    stop();
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(30);
    // Kept in a variable and checked only after the limit is lifted, because the limit holds for
    // the whole process, including any file the test's own messages go to.
    const bool writingWhileFull = keeper->isWriting();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(writingWhileFull);
    // 100 + 30 + 95 + 30: no second was lost while nothing could be written.
    EXPECT_EQ(ZRHeartbeat::currentTime(), 255u) << "the clock went on";
    EXPECT_EQ(told, QStringList{"Velmora cannot write its history."});

    tick(30); // the next write that works
    EXPECT_TRUE(keeper->isWriting());
    EXPECT_EQ(entryKinds(), QStringList{"gap"});
    const ZRJournalEntry gap = keeper->journal().entries().first();
    // The gap begins at the last total that reached the file, 130, and ends at 255 + 30 = 285, so
    // it covers all that was counted in between.
    EXPECT_EQ(gap.secondsBefore, 130u);
    EXPECT_EQ(gap.secondsAfter, 285u); // the clock at that write
    tick(3);
    stop();
    EXPECT_TRUE(keeper->journal().check(keeper->totalsByID()).isEmpty());
    EXPECT_EQ(told.size(), 1);
}

TEST_F(KeeperTest, ADamagedJournalIsKeptAsideAndTheUserTold)
{
    const QString path = ZRJournal::defaultFilePath();
    // The damaged file must be in place before makeKeeper, since the keeper opens the journal when
    // it is made. The directory may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a journal at all");
    file.close();

    makeKeeper();
    EXPECT_EQ(told, QStringList{"Velmora started a new history file."});
    const QString aside = keeper->journal().keptAsidePath();
    EXPECT_TRUE(aside.startsWith(path + QStringLiteral(".damaged-"))) << aside.toStdString();
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old bytes are moved aside unchanged, so nothing of the damaged file is lost.
    EXPECT_EQ(kept.readAll(), QByteArray("not a journal at all"));

    ASSERT_TRUE(ZRHeartbeat::start());
    tick(3);
    stop();
    // The new journal records as usual, and the user hears of the change just once.
    EXPECT_EQ(intervalsOnDisk().size(), 1);
    EXPECT_EQ(told.size(), 1);
}

TEST_F(KeeperTest, ARemovedProjectsHistoryIsForgottenOnlyWhenAsked)
{
    makeKeeper();
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(10);
    stop();
    const QList<QVTaskNodeData*> both{record(QStringLiteral("Alpha")),
                                      record(QStringLiteral("Beta"))};
    // Beta never ran and has nothing in the journal, so only Alpha comes back.
    EXPECT_EQ(keeper->withHistory(both), QList<QVTaskNodeData*>{record(QStringLiteral("Alpha"))});
    QString why;
    // The project itself is still in the library; what goes is its part of the journal, both the
    // intervals and the project entry.
    ASSERT_TRUE(keeper->forget({record(QStringLiteral("Alpha"))}, &why)) << why.toStdString();
    EXPECT_TRUE(intervalsOnDisk().isEmpty());
    EXPECT_TRUE(keeper->journal().projects().isEmpty());
    EXPECT_TRUE(keeper->withHistory(both).isEmpty());
}
