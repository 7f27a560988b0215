#include "ControllerFixture.h"

#include "FakeIdleSource.h"
#include "PlistConversion.h"
#include "QVTaskArchive.h"
#include "QVTaskLibrary.h"
#include "QVTaskMenu.h"
#include "QVTaskNodeData.h"
#include "QVTreeNode.h"
#include "SettingsStore.h"
#include "TimeDialogParts.h"
#include "ZRDefaultsKeys.h"
#include "ZRGeneralPreferencesPane.h"
#include "ZRHeartbeat.h"
#include "ZRNotifier.h"
#include "ZRPreferencesWindow.h"
#include "ZRPullDownButton.h"
#include "ZRTimeEditor.h"
#include "ZRTimeModifyingWindow.h"
#include "ZRTimeRoundingWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// The settings file as the next start would read it after a crash: straight from the
// disk, past everything this process holds in memory.
QVariantMap settingsOnDisk()
{
    QFile file(velmora::SettingsStore::filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return velmora::PlistConversion::variantFromBytes(file.readAll()).value_or(QVariant()).toMap();
}

std::optional<std::uint64_t> secondsOnDisk(const QString& project)
{
    QString why;
    std::unique_ptr<QVTreeNode> root = QVTaskArchive::rootNodeFromData(
        settingsOnDisk().value(QVTaskDataDefaultsKey).toByteArray(), &why);
    if (!root)
        return std::nullopt;
    QVTaskLibrary library;
    library.setRootNode(std::move(root));
    const QVTaskNodeData* record = library.nodeDataForTaskName(project);
    if (!record)
        return std::nullopt;
    return record->seconds();
}

// Picks a project in the idle dialog's chooser and books the idle time there.
class BookIdleTimeTo : public velmora::AlertService
{
public:
    explicit BookIdleTimeTo(QString project) : _project(std::move(project)) {}
    velmora::AlertAnswer run(const velmora::Alert& alert) override
    {
        if (auto* chooser = qobject_cast<ZRPullDownButton*>(alert.accessoryView))
            for (QAction* item : chooser->pullDownMenu()->actions())
                if (QVTaskMenu::projectName(item) == _project)
                    item->trigger();
        return {velmora::AlertResponse::Alternate, false};
    }

private:
    QString _project;
};

using ChangesOnDiskTest = ControllerFixture;

// Each way a project's time changes, done while the clock ran at 4000 seconds on Alpha
// (3725 when launched): when the action returns, the settings file already holds the
// new times, and the current project.
TEST_F(ChangesOnDiskTest, EveryChangeOfTimeIsOnDiskWhenTheActionEnds)
{
    const struct
    {
        const char* label;
        std::function<void()> change;
        std::uint64_t alpha;
        std::uint64_t beta;
        const char* current;
    } cases[] = {
        {"stop", [this] { controller->toggleBeat(); }, 4000, 200, "Alpha"},
        {"switch", [this] { controller->switchToTaskNamed("Beta"); }, 4000, 200, "Beta"},
        {"reset after the question", [this] { controller->resetTimer(controller.get()); }, 0, 200,
         "Alpha"},
        {"rounded down to the quarter hour",
         [this] {
             ZRTimeRoundingWindow* window = controller->timeRoundingWindow();
             whenModal(window, [window] {
                 TimeDialogParts::roundUpDownPopUp(window)->setCurrentIndex(1); // down
                 TimeDialogParts::roundTimePopUp(window)->setCurrentIndex(3);   // 15 minutes
                 TimeDialogParts::doneButton(window)->click();
             });
             controller->roundTime(controller.get());
         },
         3600, 200, "Alpha"},
        {"edited",
         [this] {
             ZRTimeModifyingWindow* window = controller->timeModifyingWindow();
             whenModal(window, [window] {
                 TimeDialogParts::timeEditor(window)->setTime(7);
                 TimeDialogParts::doneButton(window)->click();
             });
             controller->editTime(controller.get());
         },
         7, 200, "Alpha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(relaunchRunning());
        ZRHeartbeat::setCurrentTime(4000);
        c.change();
        EXPECT_EQ(secondsOnDisk("Alpha"), c.alpha);
        EXPECT_EQ(secondsOnDisk("Beta"), c.beta);
        EXPECT_EQ(settingsOnDisk().value(QVLastTaskNameDefaultsKey).toString(),
                  QLatin1String(c.current));
    }
}

// Idle time booked to another project: both projects' times are on disk at once.
TEST_F(ChangesOnDiskTest, IdleTimeBookedElsewhereIsOnDisk)
{
    {
        BookIdleTimeTo answer(QStringLiteral("Beta"));
        const velmora::PlatformServices answering(keychain, authorizer, answer);
        launch();
        auto source = std::make_unique<velmora::FakeIdleSource>();
        velmora::FakeIdleSource& fake = *source;
        controller->setIdleTimeSource(std::move(source));
        ASSERT_TRUE(ZRHeartbeat::start());
        ZRHeartbeat::setCurrentTime(4000);
        for (double idle : {419.0, 420.0, 1.0}) {
            fake.setIdleSeconds(idle);
            controller->idleCheck();
        }
    }
    EXPECT_EQ(secondsOnDisk("Beta"), 200u + 420u);
    EXPECT_LE(secondsOnDisk("Alpha").value_or(0), 4000u - 420u + 5u);
    EXPECT_TRUE(ZRHeartbeat::isBeating());
}

// A change to the library from the preferences (the outline, the project sheet) is on
// disk once the change's notification has been handled, not only when the window closes.
TEST_F(ChangesOnDiskTest, LibraryChangesReachTheDiskWithoutClosingTheWindow)
{
    launch();
    QVTaskLibrary::sharedLibrary().nodeDataForTaskName("Gamma")->setName("Renamed");
    velmora::ZRNotifier::post(QLatin1String(velmora::ZRTaskListUpdated));
    EXPECT_TRUE(QTest::qWaitFor([] { return secondsOnDisk("Renamed") == 300u; }, 5000));
    EXPECT_EQ(secondsOnDisk("Gamma"), std::nullopt);
}

// A setting changed in the General pane is on disk while the window is still open.
TEST_F(ChangesOnDiskTest, GeneralSettingsReachTheDiskWhileTheWindowIsOpen)
{
    launch();
    ZRGeneralPreferencesPane* general = controller->preferencesWindow()->generalPreferences();
    general->resetTimerAfterPosting()->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return settingsOnDisk().value(QVResetTimerUponPostingDefaultsKey).toBool(); }, 5000));
}

} // namespace
