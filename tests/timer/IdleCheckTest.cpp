/*
 * Tests the idle check from its arithmetic up to the dialog a returning user answers. The plain
 * tests feed settings, samples and times to the calculations and the schedule. The controller
 * tests put a fake idle source into a launched controller and call idleCheck once per sample; the
 * controller compares it with the sample it kept and may open the dialog, which the answerer
 * resolves at once. The clock and the stored project times then show what the answer did.
 */
#include "ControllerFixture.h"

#include "FakeIdleSource.h"
#include "QVTaskMenu.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"
#include "ZRIdleCheck.h"
#include "ZRIdleCheckSchedule.h"
#include "ZRMessageBoxAlertService.h"
#include "ZRPullDownButton.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// Minutes become seconds, so 0.5 gives 30. The comparison is exact, so the 0.05 row multiplies in
// single precision, which rounds to 3; widening 0.05f to double before multiplying would give
// slightly more and fail.
TEST(IdleCheck, TheLimitComesFromTheIdleTimeSettingInMinutes)
{
    const struct
    {
        const char* label;
        QVariant setting;
        double expected;
    } cases[] = {
        {"absent: five minutes", QVariant(), 300.0},
        {"5 minutes", QVariant(5), 300.0},
        {"half a minute", QVariant(0.5), 30.0},
        {"single precision, as stored", QVariant(0.05), double(0.05f * 60.0f)},
        {"0 switches the check off", QVariant(0), 0.0},
        {"negative switches it off too", QVariant(-2.0), 0.0},
        {"not a number reads as 0", QVariant(QStringLiteral("soon")), 0.0},
        {"a number as text", QVariant(QStringLiteral("2")), 120.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ZRIdleCheck::limitFromIdleTime(c.setting), c.expected);
    }
}

// The dialog needs a running clock, a limit above 0, a previous sample above the limit, and a
// change of more than two seconds in either direction. From 420 to 422 is ordinary ticking and 420
// to 419 too small a drop, while 420 to 1 is a return and 420 to 900 a wake from sleep. A previous
// sample of exactly 300 is not past the limit.
TEST(IdleCheck, TheDialogIsOfferedWhenTheUserComesBackAfterTheLimit)
{
    const struct
    {
        const char* label;
        double limit, idle, previous;
        bool running;
        bool offered;
    } cases[] = {
        {"back after seven minutes", 300, 1, 420, true, true},
        {"clock stopped", 300, 1, 420, false, false},
        {"check off", 0, 1, 420, true, false},
        {"previous sample not past the limit", 300, 1, 300, true, false},
        {"idle grew by a normal tick", 300, 421, 420, true, false},
        {"idle grew by exactly two seconds", 300, 422, 420, true, false},
        {"idle jumped while still away (wake from sleep)", 300, 900, 420, true, true},
        {"back after just over the limit", 300, 0.2, 300.5, true, true},
        {"small jump back", 300, 419, 420, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ZRIdleCheck::shouldOfferDialog(c.limit, c.idle, c.previous, c.running),
                  c.offered);
    }
}

// Unsigned 100 - 420 would wrap to a huge time, so the result stops at 0. Converting a double that
// does not fit the integer type is undefined in C++, hence the fixed results for negative, NaN and
// 1e30 input. Fractions are dropped: 419 seconds are 6 minutes, not 7.
TEST(IdleCheck, TakingTheIdleTimeOffNeverWrapsBelowZero)
{
    EXPECT_EQ(ZRIdleCheck::timeLessIdle(10800, 420), 10380u);
    EXPECT_EQ(ZRIdleCheck::timeLessIdle(100, 420), 0u);
    EXPECT_EQ(ZRIdleCheck::timeLessIdle(420, 420), 0u);
    EXPECT_EQ(ZRIdleCheck::wholeSeconds(420.9), 420u);
    EXPECT_EQ(ZRIdleCheck::wholeSeconds(-3.0), 0u);
    EXPECT_EQ(ZRIdleCheck::wholeSeconds(std::nan("")), 0u);
    EXPECT_EQ(ZRIdleCheck::wholeSeconds(1e30), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(ZRIdleCheck::wholeMinutes(419.0), 6);
    EXPECT_EQ(ZRIdleCheck::wholeMinutes(30.0), 0);
}

// After a sample of 10 seconds, the idle time can reach 300 no sooner than 290 seconds later. The
// rest ends two seconds before that, so 287000 ms is still rest and 288000 ms is due.
TEST(IdleCheckSchedule, RestsOnlyWhileTheLimitIsOutOfReach)
{
    constexpr double limit = 300;
    const struct
    {
        const char* label;
        double lastIdle;
        std::int64_t msSinceSample;
        bool due;
    } cases[] = {
        {"just active: rests", 10, 1000, false},
        {"rests until two seconds before the limit could be reached", 10, 287000, false},
        {"then samples again", 10, 288000, true},
        {"close to the limit: every tick", 298, 1000, true},
        {"past the limit: every tick", 420, 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ZRIdleCheckSchedule schedule;
        EXPECT_TRUE(schedule.isDue(5000, limit)) << "the first tick always samples";
        schedule.sampled(5000, c.lastIdle);
        EXPECT_FALSE(schedule.followsRest());
        EXPECT_EQ(schedule.isDue(5000 + c.msSinceSample, limit), c.due);
        // The refused isDue call marks the rest, not the length of the gap: the 288000 ms row has
        // a long gap too, yet it was due and so does not follow a rest.
        schedule.sampled(5000 + c.msSinceSample + 1000, 0.5);
        // A sample after skipped ticks is not compared with the one before them.
        EXPECT_EQ(schedule.followsRest(), !c.due);
    }
}

// Answers the idle dialog: may pick a project in its chooser first.
class IdleDialogAnswerer : public velmora::AlertService
{
public:
    // The title is read before a project is picked, so chooserTitles holds what the dialog offered
    // on opening. Triggering the menu item makes the choice as a click would; the returned
    // response stands for the button pressed after it.
    velmora::AlertAnswer run(const velmora::Alert& alert) override
    {
        shown.append(alert);
        auto* chooser = qobject_cast<ZRPullDownButton*>(alert.accessoryView);
        chooserTitles << (chooser ? chooser->title() : QStringLiteral("<no chooser>"));
        if (chooser && !projectToChoose.isEmpty())
            for (QAction* item : chooser->pullDownMenu()->actions())
                if (QVTaskMenu::projectName(item) == projectToChoose)
                    item->trigger();
        return {response, false};
    }

    QList<velmora::Alert> shown;
    QStringList chooserTitles;
    QString projectToChoose;
    velmora::AlertResponse response = velmora::AlertResponse::Default;
};

class IdleControllerTest : public ControllerFixture
{
protected:
    velmora::FakeIdleSource& launchWithFakeIdle(const QVariantMap& settings = {})
    {
        launch(settings);
        // The controller takes over the source, so the returned reference is good only until the
        // controller is destroyed, as TearDown does, or is given another source.
        auto source = std::make_unique<velmora::FakeIdleSource>();
        velmora::FakeIdleSource& fake = *source;
        controller->setIdleTimeSource(std::move(source));
        return fake;
    }

    // One housekeeping tick per sample; nullopt stands for a query that fails.
    // Answers the tick (counted from 0) at which the dialog opened, or -1.
    int tick(velmora::FakeIdleSource& fake, const std::vector<std::optional<double>>& samples)
    {
        int openedAt = -1;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // A failed sample also sets 0 seconds, so code that ignored the failure would see a
            // return: in 420, failed, 0.5 the dialog would open at tick 1 instead of 2.
            fake.setFailing(!samples[i]);
            fake.setIdleSeconds(samples[i].value_or(0));
            // The table tests renew the environment but not the answerer, so shown keeps growing
            // from row to row, and only its growth during this call tells that the dialog opened.
            const qsizetype before = answerer.shown.size();
            controller->idleCheck();
            if (answerer.shown.size() > before && openedAt < 0)
                openedAt = int(i);
        }
        return openedAt;
    }

    IdleDialogAnswerer answerer;
    velmora::PlatformServices answering{keychain, authorizer, answerer};
};

// With no idle time set the limit is 300 seconds. In 419, 420, 0.5 the third sample falls far
// below one that was past the limit, so the dialog opens at tick 2. A failed query leaves the kept
// sample at 420, so the return is still noticed afterwards.
TEST_F(IdleControllerTest, TheDecisionOverTicksWithAFakeSource)
{
    const std::optional<double> failed;
    const struct
    {
        const char* label;
        QVariant idleTime; // minutes; invalid: not set
        bool running;
        std::vector<std::optional<double>> samples;
        int expectedTick;
        // Separates a tick that asked and found nothing from one that did not ask. A first sample
        // of 10 rests the following ticks, so 11 and 12 are not read and 10 stays the kept sample.
        int expectedQueries;
        double expectedInterval; // the sample kept for the next tick
    } cases[] = {
        {"away seven minutes, then a key", QVariant(), true, {419, 420, 0.5}, 2, 3, 0.5},
        {"still away: no dialog", QVariant(), true, {418, 419, 420}, -1, 3, 420},
        // Back at the third tick: the fourth finds the limit out of reach and rests.
        {"clock stopped", QVariant(), false, {419, 420, 0.5, 1.5}, -1, 3, 0.5},
        {"check switched off: the desktop is not even asked",
         QVariant(0),
         true,
         {419, 420, 0.5},
         -1,
         0,
         0},
        {"limit of half a minute", QVariant(0.5), true, {30.5, 31.5, 0.1}, 2, 3, 0.1},
        {"back before the limit", QVariant(), true, {298, 299, 0.3}, -1, 3, 0.3},
        {"a failed query is skipped, not read as a return",
         QVariant(),
         true,
         {420, failed, 0.5},
         2,
         3,
         0.5},
        {"woke from sleep while away", QVariant(), true, {310, 311, 1000}, 2, 3, 1000},
        // Five minutes cannot pass in the next seconds: the check rests.
        {"far below the limit: no queries for a while", QVariant(), true, {10, 11, 12}, -1, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        QVariantMap settings;
        if (c.idleTime.isValid())
            settings.insert(QVIdleTimeDefaultsKey, c.idleTime);
        velmora::FakeIdleSource& fake = launchWithFakeIdle(settings);
        if (c.running) {
            ASSERT_TRUE(ZRHeartbeat::start());
        }
        EXPECT_EQ(tick(fake, c.samples), c.expectedTick);
        EXPECT_EQ(fake.queryCount(), c.expectedQueries);
        EXPECT_EQ(controller->idleTimeInterval(), c.expectedInterval);
    }
}

TEST_F(IdleControllerTest, TheDialogSaysHowLongAndOffersTheCurrentProject)
{
    velmora::FakeIdleSource& fake = launchWithFakeIdle();
    ASSERT_TRUE(ZRHeartbeat::start());
    ASSERT_EQ(tick(fake, {419, 420, 1}), 2);
    const velmora::Alert& alert = answerer.shown.at(0);
    EXPECT_EQ(alert.messageText,
              QStringLiteral("Your computer has been idle for more than 5 minutes. Would you like "
                             "to move the timer back the idle time or add it to selected "
                             "project?"));
    // The 7 minutes come from the sample before the return, 420 seconds, not from the current one
    // of 1 second.
    EXPECT_EQ(alert.informativeText, QStringLiteral("Your computer has been idle for 7 minutes."));
    EXPECT_EQ(alert.defaultButton, QStringLiteral("Move Timer Back"));
    EXPECT_EQ(alert.alternateButton, QStringLiteral("Add Time To Selected Project"));
    EXPECT_TRUE(alert.otherButton.isEmpty());
    EXPECT_EQ(answerer.chooserTitles.at(0), QStringLiteral("Alpha"));
    EXPECT_EQ(controller->idleCheckProjectPopUpButton(), nullptr) << "dropped after the dialog";
    EXPECT_EQ(controller->idleTimeInterval(), 1.0);
}

// The idle time is the previous sample in whole seconds, 420 for 420.7. Moving back gives 10800 -
// 420 = 10380 on the clock and in Alpha's record. Another project gains what the clock loses: Beta
// goes from 200 to 620, but with only 100 on the clock just to 300. Adding to the current project
// writes nothing, so Alpha's record stays at 3725 while the clock reads 10800.
TEST_F(IdleControllerTest, TheAnswersMoveTheIdleTime)
{
    using velmora::AlertResponse;
    const struct
    {
        const char* label;
        std::uint64_t clock;
        AlertResponse response;
        QString chosen; // empty: left at the current project
        std::uint64_t expectedClock;
        std::uint64_t expectedAlpha; // the current project's record
        std::uint64_t expectedBeta;
    } cases[] = {
        {"move the timer back", 10800, AlertResponse::Default, {}, 10380, 10380, 200},
        {"move back more than the clock has: stops at zero",
         100,
         AlertResponse::Default,
         {},
         0,
         0,
         200},
        {"add to the current project: nothing changes",
         10800,
         AlertResponse::Alternate,
         {},
         10800,
         3725,
         200},
        {"add to another project", 10800, AlertResponse::Alternate, QStringLiteral("Beta"), 10380,
         10380, 620},
        {"add to another project more than the clock has", 100, AlertResponse::Alternate,
         QStringLiteral("Beta"), 0, 0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        velmora::FakeIdleSource& fake = launchWithFakeIdle();
        ZRHeartbeat::setCurrentTime(c.clock);
        ASSERT_TRUE(ZRHeartbeat::start());
        answerer.response = c.response;
        answerer.projectToChoose = c.chosen;
        ASSERT_EQ(tick(fake, {420.7, 0.5}), 1);
        EXPECT_EQ(ZRHeartbeat::currentTime(), c.expectedClock);
        EXPECT_TRUE(ZRHeartbeat::isBeating()) << "the clock runs on";
        EXPECT_EQ(storedSeconds(QStringLiteral("Beta")), c.expectedBeta);
        // Both projects' records hold their new times at once.
        EXPECT_EQ(storedSeconds(QStringLiteral("Alpha")), c.expectedAlpha);
    }
}

TEST_F(IdleControllerTest, ARefusedStopLeavesTheTimeAlone)
{
    requireAdministrator(true);
    velmora::FakeIdleSource& fake = launchWithFakeIdle();
    ZRHeartbeat::setCurrentTime(10800);
    ASSERT_TRUE(ZRHeartbeat::start());
    // Withdrawn after the start, so that the clock is running when its stop is refused. The dialog
    // still opens and is answered, but neither side may change: adding to Beta alone would count
    // the 420 seconds twice.
    authorizer.setGrants(false);
    answerer.projectToChoose = QStringLiteral("Beta");
    answerer.response = velmora::AlertResponse::Alternate;
    ASSERT_EQ(tick(fake, {420, 0.5}), 1);
    EXPECT_EQ(ZRHeartbeat::currentTime(), 10800u);
    EXPECT_EQ(storedSeconds(QStringLiteral("Beta")), 200u);
}

// The message box puts the chooser between the texts and the buttons, and hands it back
// alive when it closes.
TEST_F(IdleControllerTest, TheMessageBoxShowsTheChooserAboveItsButtons)
{
    ZRMessageBoxAlertService dialogs;
    // On the stack, so a message box that still had it as a child would delete it on its own
    // destruction; the last expectation guards against that.
    ZRPullDownButton chooser;
    chooser.setTitle(QStringLiteral("Alpha & Co"));
    velmora::Alert alert;
    alert.messageText = QStringLiteral("Your computer has been idle.");
    alert.informativeText = QStringLiteral("For a while.");
    alert.defaultButton = QStringLiteral("Move Timer Back");
    alert.alternateButton = QStringLiteral("Add Time To Selected Project");
    alert.accessoryView = &chooser;

    bool checked = false;
    // run returns only when the box closes, so the checks are queued beforehand and run from its
    // event loop. A failed ASSERT leaves just this lambda, which is why checked is tested again
    // after the run.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        checked = true;
        EXPECT_EQ(chooser.window(), box);
        EXPECT_TRUE(chooser.isVisible());
        EXPECT_EQ(chooser.text(), QStringLiteral("Alpha && Co")) << "shown, not a mnemonic";
        int textsBottom = 0;
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                textsBottom = std::max(textsBottom, label->geometry().bottom());
        int buttonsTop = INT_MAX;
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button != &chooser && button->isVisible())
                buttonsTop = std::min(buttonsTop, button->mapTo(box, QPoint(0, 0)).y());
        const int chooserTop = chooser.mapTo(box, QPoint(0, 0)).y();
        EXPECT_GT(chooserTop, textsBottom);
        EXPECT_LT(chooserTop + chooser.height(), buttonsTop);
        EXPECT_FALSE(chooser.isDefault()) << "Return must not open the chooser";
        QPushButton* moveBack = nullptr;
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->text() == alert.defaultButton)
                moveBack = button;
        ASSERT_TRUE(moveBack);
        EXPECT_TRUE(moveBack->isDefault());
        // The box takes the keyboard once the window system made it active.
        EXPECT_TRUE(QTest::qWaitFor([&] { return moveBack->hasFocus(); }));
        QTest::keyClick(box, Qt::Key_Return); // through the application's key routing
    });
    const velmora::AlertAnswer answer = dialogs.run(alert);
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer.response, velmora::AlertResponse::Default);
    EXPECT_EQ(chooser.parent(), nullptr) << "handed back to its owner";
}

} // namespace
