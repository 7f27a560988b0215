/*
 * Launches the app delegate on prepared settings and checks which project is current, what the
 * heartbeat's clock shows and what is stored. A test first writes a library and settings, then
 * launches, then starts, stops, switches or quits as a user would. The clock, the shared library
 * and the current project are reached through static calls, not through the fixture's delegate, so
 * a test that runs several cases tears the environment down and sets it up again between them.
 * Time is simulated by setting the clock by hand.
 */
#include "VelmoraTestEnvironment.h"

#include "QVTaskArchive.h"
#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTreeNode.h"
#include "SettingsStore.h"
#include "VelmoraAppDelegate.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"
#include "ZRNotifier.h"
#include "ZRRecoveryRecord.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

namespace {

// The same dictionary serves both layouts: the tree tests turn it into node data for an archive,
// the flat test stores it as it is. The seconds stay an unsigned 64-bit value inside the variant.
QVariantMap project(const QString& name, qulonglong seconds)
{
    return {{"name", name}, {"time", QVariant::fromValue(seconds)}};
}

// An archive of the given top-level projects, as a previous run would have saved it.
QByteArray archiveOf(const QList<QVariantMap>& projects)
{
    // The library here is a throwaway that owns the nodes. The bytes are made before it goes out
    // of scope, so nothing returned refers to it.
    QVTaskLibrary library;
    for (const QVariantMap& p : projects)
        library.rootNode()->appendChild(
            std::make_unique<QVTreeNode>(QVTaskNodeData::nodeDataWithDictionary(p)));
    return QVTaskArchive::dataFromRootNode(*library.rootNode());
}

class ControllerTest : public VelmoraTestEnvironment
{
protected:
    void TearDown() override
    {
        // The delegate goes first, while the environment it was launched in is still up.
        controller.reset();
        VelmoraTestEnvironment::TearDown();
    }

    // Settings and any recovery record must be written before this call, since launching is what
    // reads them. The new delegate is built before the assignment destroys an old one, so call
    // TearDown before launching a second time.
    VelmoraAppDelegate& launch()
    {
        controller = std::make_unique<VelmoraAppDelegate>();
        controller->awakeFromNib();
        controller->applicationDidFinishLaunching();
        return *controller;
    }

    void writeTreeLibrary(const QVariantMap& extra = {})
    {
        QVariantMap values{
            {QVUsesTreeModelDefaultsKey, true},
            {QVTaskDataDefaultsKey,
             archiveOf({project("Alpha", 100), project("Beta", 200), project("Gamma", 300)})}};
        // Inserted last, so a key in extra replaces the default of the same name.
        values.insert(extra);
        writeSettings(values);
    }

    std::unique_ptr<VelmoraAppDelegate> controller;
};

// A stored name wins even when no project bears it: "Gone" stays the current name, with the clock
// at 0 because there is no record to take a time from. Without a stored name the first project is
// taken.
TEST_F(ControllerTest, LaunchRestoresTheCurrentProjectStopped)
{
    const struct
    {
        const char* label;
        QVariantMap settings;
        const char* expectedName; // nullptr: none
        std::uint64_t expectedClock;
    } cases[] = {
        {"tree layout, stored name", {{QVLastTaskNameDefaultsKey, "Beta"}}, "Beta", 200},
        {"tree layout, no stored name", {}, "Alpha", 100},
        {"tree layout, stale name", {{QVLastTaskNameDefaultsKey, "Gone"}}, "Gone", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The first pass undoes the SetUp the test framework has already run; the framework's own
        // TearDown closes the last case. Without this pair a case would start with the previous
        // one's clock and library.
        TearDown();
        SetUp();
        writeTreeLibrary(c.settings);
        launch();
        EXPECT_EQ(VelmoraAppDelegate::nameOfCurrentTask(), QLatin1String(c.expectedName));
        EXPECT_EQ(ZRHeartbeat::currentTime(), c.expectedClock);
        EXPECT_FALSE(ZRHeartbeat::isBeating());
    }
    // Read after the loop, so it speaks of the last case: the stale name has to stay at the end of
    // the table.
    EXPECT_EQ(VelmoraAppDelegate::currentTask(), nullptr); // the stale name finds nothing
}

// An index that names no project restores nothing; the first project then becomes
// current the moment anything asks for the current name, and it always brings its own
// time, so a Stop can never write the clock's 0 over it.
TEST_F(ControllerTest, LaunchWithTheFlatLayoutUsesTheLegacyIndex)
{
    const struct
    {
        // Counts from 0, so 1 means "Two". 3 is one past the end and -1 lies before the start.
        // (1LL << 32) + 1 would become 1 if cut to 32 bits and wrongly pick "Two"; expecting "One"
        // proves that the full value is checked.
        qlonglong index;
        const char* expectedName;
        std::uint64_t expectedClock;
    } cases[] = {
        {1, "Two", 2}, {0, "One", 1}, {3, "One", 1}, {-1, "One", 1}, {(1LL << 32) + 1, "One", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        TearDown();
        SetUp();
        writeSettings(
            {{"Tasks", QVariantList{project("One", 1), project("Two", 2), project("Three", 3)}},
             {QVLastTaskIndexDefaultsKey, c.index}});
        launch();
        // The name has to be asked for before the clock is compared: with an index out of range,
        // it is this question that makes "One" current and brings its time.
        EXPECT_EQ(VelmoraAppDelegate::nameOfCurrentTask(), QLatin1String(c.expectedName));
        EXPECT_EQ(ZRHeartbeat::currentTime(), c.expectedClock);
    }
}

TEST_F(ControllerTest, StartWithoutAProjectShowsTheAlertAndChangesNothing)
{
    launch();
    controller->toggleBeat();
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    // Fatal on purpose, as the lines below index the first alert.
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, QStringLiteral("No project is selected."));
    EXPECT_EQ(alerts.shown[0].informativeText,
              QStringLiteral("You need to select a project before starting the timer. To add "
                             "projects, go to the preferences."));
}

TEST_F(ControllerTest, StopStoresTheTimeInTheRecordOnly)
{
    writeTreeLibrary({{QVLastTaskNameDefaultsKey, "Beta"}});
    launch();
    controller->toggleBeat();
    ASSERT_TRUE(ZRHeartbeat::isBeating());
    // Beta was loaded with 200, so 250 in the record can only come from the stop.
    ZRHeartbeat::setCurrentTime(250);
    controller->toggleBeat();
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    EXPECT_EQ(VelmoraAppDelegate::currentTask()->seconds(), 250u);
}

TEST_F(ControllerTest, RefusedStopKeepsTheRecordAndTheProject)
{
    writeTreeLibrary({{QVLastTaskNameDefaultsKey, "Beta"}});
    launch();
    controller->toggleBeat();
    ZRHeartbeat::setCurrentTime(777);
    // Set after the start, so that it is the stop that gets refused.
    requireAdministrator(true);
    authorizer.setGrants(false);

    controller->toggleBeat();
    EXPECT_TRUE(ZRHeartbeat::isBeating());
    EXPECT_EQ(VelmoraAppDelegate::currentTask()->seconds(), 200u);

    QSignalSpy updated(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::taskListUpdated);
    // Switching away from a running project has to stop it first. That is refused too, so Beta
    // stays, yet the update signal still goes out once.
    controller->switchToTaskNamed("Gamma");
    EXPECT_EQ(VelmoraAppDelegate::nameOfCurrentTask(), QStringLiteral("Beta"));
    EXPECT_EQ(updated.size(), 1);
}

TEST_F(ControllerTest, SwitchingStopsSavesAndLoadsTheNewTime)
{
    writeTreeLibrary({{QVLastTaskNameDefaultsKey, "Alpha"}});
    launch();
    controller->toggleBeat();
    ZRHeartbeat::setCurrentTime(150);

    QSignalSpy updated(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::taskListUpdated);
    controller->switchToTaskNamed("Gamma");
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    EXPECT_EQ(ZRHeartbeat::currentTime(), 300u);
    // Looked up by name because Alpha is no longer the current project: its 100 has become the 150
    // on the clock when the switch stopped it.
    EXPECT_EQ(QVTaskLibrary::sharedLibrary().nodeDataForTaskName("Alpha")->seconds(), 150u);
    EXPECT_EQ(storedValue(QVLastTaskNameDefaultsKey), QVariant("Gamma")); // written at once
    EXPECT_EQ(updated.size(), 1);

    // Choosing the current project again changes nothing but still tells the menus.
    controller->toggleBeat();
    controller->switchToTaskNamed("Gamma");
    EXPECT_TRUE(ZRHeartbeat::isBeating());
    // The spy counts on from the switch above, so 2 means one more signal; the start in between
    // sends none.
    EXPECT_EQ(updated.size(), 2);
}

TEST_F(ControllerTest, QuitStoresTheRunningTimeAndWritesTheLibrary)
{
    writeTreeLibrary({{QVLastTaskNameDefaultsKey, "Beta"}});
    launch();
    controller->toggleBeat();
    ZRHeartbeat::setCurrentTime(4242);
    // Quitting happens with the clock still running, so the delegate itself has to move 4242 into
    // the record before it writes the library.
    controller->applicationWillTerminate();

    EXPECT_EQ(storedValue(QVLastTaskNameDefaultsKey), QVariant("Beta"));
    QString error;
    std::unique_ptr<QVTreeNode> root =
        QVTaskArchive::rootNodeFromData(storedValue(QVTaskDataDefaultsKey).toByteArray(), &error);
    ASSERT_TRUE(root) << error.toStdString();
    // A separate library is filled from the stored bytes, so the check cannot be satisfied by the
    // shared library in memory.
    QVTaskLibrary saved;
    saved.setRootNode(std::move(root));
    EXPECT_EQ(saved.nodeDataForTaskName("Beta")->seconds(), 4242u);
    EXPECT_FALSE(ZRRecoveryRecord::read().has_value()); // a clean end leaves no record
}

TEST_F(ControllerTest, ARecoveryRecordRestoresTheTimeAndSaysSo)
{
    writeTreeLibrary({{QVLastTaskNameDefaultsKey, "Alpha"}});
    // The record disagrees with the settings, which name Alpha, and with the library, where Gamma
    // has 300. It wins over both, but its running flag does not start the clock again.
    ASSERT_TRUE(ZRRecoveryRecord::write({"Gamma", 999, true}));
    launch();
    EXPECT_EQ(VelmoraAppDelegate::nameOfCurrentTask(), QStringLiteral("Gamma"));
    EXPECT_EQ(ZRHeartbeat::currentTime(), 999u);
    EXPECT_EQ(VelmoraAppDelegate::currentTask()->seconds(), 999u);
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    QCoreApplication::processEvents(); // the message comes once launch is over
    ASSERT_FALSE(alerts.shown.isEmpty());
    EXPECT_EQ(alerts.shown.last().messageText,
              QStringLiteral("Velmora did not quit properly last time."));
}

TEST_F(ControllerTest, StartAndStopKeepTheRecoveryRecord)
{
    writeTreeLibrary({{QVLastTaskNameDefaultsKey, "Beta"}});
    launch();
    controller->toggleBeat();
    std::optional<ZRRecoveryRecord::Contents> record = ZRRecoveryRecord::read();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->projectName, QStringLiteral("Beta"));
    EXPECT_TRUE(record->running);
    ZRHeartbeat::setCurrentTime(321);
    controller->toggleBeat();
    // Stopping rewrites the record instead of removing it; a normal quit is what removes it.
    record = ZRRecoveryRecord::read();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->seconds, 321u);
    EXPECT_FALSE(record->running);
}

} // namespace
