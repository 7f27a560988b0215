/*
 * Drives the Edit Time, Round Time and Reset actions of a launched controller and checks the clock
 * and the stored project time afterwards. The dialog actions block while their window is open, so
 * a test first registers its key presses or clicks with whenModal and then calls the action. Menu
 * items put their work off until after the click, so those tests process events before they check.
 * Most expected times derive from Alpha's 3725 seconds, which is 01:02:05.
 */
#include "ControllerFixture.h"

#include "QVVelmoraApplication.h"
#include "TimeDialogParts.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"
#include "ZRTimeEditor.h"
#include "ZRTimeModifyingWindow.h"
#include "ZRTimeRoundingWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Matches the exact text, dots included, and gives null when no item has it.
QAction* itemTitled(QMenu* menu, const QString& title)
{
    for (QAction* item : menu->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

bool isModal()
{
    auto* app = QVVelmoraApplication::sharedApplication();
    return app && app->isRunningInModalMode();
}

enum class Key { Return, KeypadEnter, Escape };

// Keypad Enter is a key code of its own in Qt, not Return with a modifier, so a dialog has to
// handle both.
void press(QWidget* target, Key key)
{
    switch (key) {
    case Key::Return:
        QTest::keyClick(target, Qt::Key_Return);
        break;
    case Key::KeypadEnter:
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Key::Escape:
        QTest::keyClick(target, Qt::Key_Escape);
        break;
    }
}

using TimeDialogsTest = ControllerFixture;

// Return and keypad Enter confirm, Escape cancels, wherever the focus is in the dialog:
// on the editor, or even on the Cancel button (which Return would otherwise press).
TEST_F(TimeDialogsTest, EditTimeKeysActOnTheDialogButtons)
{
    const struct
    {
        const char* label;
        Key key;
        bool focusOnCancel;
        bool confirms;
    } cases[] = {
        {"Return with the editor focused", Key::Return, false, true},
        {"keypad Enter with the editor focused", Key::KeypadEnter, false, true},
        {"Escape with the editor focused", Key::Escape, false, false},
        {"Return with Cancel focused", Key::Return, true, true},
        {"keypad Enter with Cancel focused", Key::KeypadEnter, true, true},
        {"Escape with Cancel focused", Key::Escape, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The row before stopped the clock and may have changed the time, so this one begins with
        // a new controller at 3725 and a running clock.
        ASSERT_TRUE(relaunchRunning());
        ZRTimeModifyingWindow* dialog = controller->timeModifyingWindow();
        bool sawModal = false;
        // Registered before editTime, which returns only when the dialog has closed. sawModal also
        // proves that the step ran at all.
        whenModal(dialog, [&] {
            sawModal = isModal();
            QWidget* focus = c.focusOnCancel
                                 ? static_cast<QWidget*>(TimeDialogParts::cancelButton(dialog))
                                 : static_cast<QWidget*>(TimeDialogParts::timeEditor(dialog));
            focus->setFocus();
            // With the hours active, 0 and 2 replace 01 by 02 and leave the minutes and seconds
            // alone: 7200 + 120 + 5 = 7325. Escape must drop this edit and keep 3725.
            TimeDialogParts::timeEditor(dialog)->setActivePart(ZRTimeEditor::Hours);
            // Typed at the focused widget: the window hands the digits to the editor.
            QTest::keyClick(focus, '0');
            QTest::keyClick(focus, '2');
            press(focus, c.key);
        });
        controller->editTime(nullptr);

        EXPECT_TRUE(sawModal);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(isModal());
        EXPECT_FALSE(ZRHeartbeat::isBeating()) << "the clock stays stopped either way";
        const std::uint64_t edited = 2 * 3600 + 2 * 60 + 5; // 01:02:05 with hours 02
        EXPECT_EQ(ZRHeartbeat::currentTime(), c.confirms ? edited : 3725u);
        // A confirmed edit is written to the project at once.
        EXPECT_EQ(storedSeconds(QStringLiteral("Alpha")), c.confirms ? edited : 3725u);
    }
}

// 3725 lies between 4 times 900 = 3600 and 5 times 900 = 4500, which gives the two 15-minute
// results at step index 3. The full hour below is 3600 as well. With no step selected, index -1,
// the step is one second, and rounding up still moves on to 3726 although 3725 is already a whole
// second.
TEST_F(TimeDialogsTest, RoundTimeKeysActOnTheDialogButtons)
{
    const struct
    {
        const char* label;
        Key key;
        int directionIndex;
        int stepIndex;
        std::uint64_t expected;
    } cases[] = {
        {"Return rounds up to 15 minutes", Key::Return, 0, 3, 4500},
        {"keypad Enter rounds down to 15 minutes", Key::KeypadEnter, 1, 3, 3600},
        {"Return rounds down to an hour", Key::Return, 1, 5, 3600},
        {"Return with no step selected rounds up by a second", Key::Return, 0, -1, 3726},
        {"Escape leaves the time", Key::Escape, 1, 3, 3725},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(relaunchRunning());
        ZRTimeRoundingWindow* dialog = controller->timeRoundingWindow();
        // Chosen before the dialog opens, so opening it must keep the choices already made.
        TimeDialogParts::roundUpDownPopUp(dialog)->setCurrentIndex(c.directionIndex);
        TimeDialogParts::roundTimePopUp(dialog)->setCurrentIndex(c.stepIndex);
        whenModal(dialog, [&] {
            TimeDialogParts::roundTimePopUp(dialog)
                ->setFocus(); // a pop-up in the middle of a choice
            // The key goes to the combo box, not to the dialog, and must still act on the dialog's
            // buttons.
            press(TimeDialogParts::roundTimePopUp(dialog), c.key);
        });
        controller->roundTime(nullptr);

        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(isModal());
        EXPECT_FALSE(ZRHeartbeat::isBeating());
        EXPECT_EQ(ZRHeartbeat::currentTime(), c.expected);
        // The rounded time is the project's at once.
        EXPECT_EQ(storedSeconds(QStringLiteral("Alpha")), c.expected);
    }
}

TEST_F(TimeDialogsTest, ClosingTheWindowCountsAsCancel)
{
    launch();
    ZRTimeModifyingWindow* dialog = controller->timeModifyingWindow();
    whenModal(dialog, [&] {
        // A value unlike the clock's, so a close that counted as Done would leave 5 instead of
        // 3725.
        TimeDialogParts::timeEditor(dialog)->setTime(5);
        dialog->close();
    });
    controller->editTime(nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(isModal());
    EXPECT_EQ(ZRHeartbeat::currentTime(), 3725u);
}

TEST_F(TimeDialogsTest, EditingWithoutAProjectChangesOnlyTheClock)
{
    // No stored project is called Gone, so there is no current task. The clock takes the 42
    // seconds, but there is no record to write them to.
    launch({{QVLastTaskNameDefaultsKey, QStringLiteral("Gone")}});
    ASSERT_EQ(VelmoraAppDelegate::currentTask(), nullptr);
    ZRTimeModifyingWindow* dialog = controller->timeModifyingWindow();
    whenModal(dialog, [&] {
        TimeDialogParts::timeEditor(dialog)->setTime(42);
        TimeDialogParts::doneButton(dialog)->click();
    });
    controller->editTime(nullptr);
    EXPECT_EQ(ZRHeartbeat::currentTime(), 42u);
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        EXPECT_NE(storedSeconds(QLatin1String(name)), 42u);
}

// The call after posting passes a null sender and gets no question, while the menu item asks
// first. Reset sets both the clock and the record to 0 and leaves the clock stopped; Cancel keeps
// 3725 in both.
TEST_F(TimeDialogsTest, ResetAsksFromTheMenusAndNotAfterPosting)
{
    using velmora::AlertResponse;
    const struct
    {
        const char* label;
        bool fromMenu;
        std::optional<AlertResponse> answer;
        bool resets;
    } cases[] = {
        {"menu, Reset", true, AlertResponse::Default, true},
        {"menu, Cancel", true, AlertResponse::Alternate, false},
        {"after posting: no question", false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(relaunchRunning());
        // Queued before the action, because the question is answered while the action runs. The
        // posting row expects no question and queues nothing.
        if (c.answer)
            alerts.answers.push_back({*c.answer, false});
        if (c.fromMenu) {
            std::unique_ptr<QMenu> menu(VelmoraAppDelegate::statusItemMenu());
            QAction* item = itemTitled(menu.get(), QStringLiteral("Reset Timer..."));
            ASSERT_TRUE(item && item->isEnabled());
            item->trigger();
            QCoreApplication::processEvents(); // the work runs after the menu's click handling
        } else {
            controller->resetTimer(nullptr);
        }
        if (c.fromMenu) {
            ASSERT_EQ(alerts.shown.size(), 1);
            EXPECT_EQ(alerts.shown[0].messageText,
                      QStringLiteral("Are you sure you want to reset the timer?"));
            EXPECT_EQ(alerts.shown[0].defaultButton, QStringLiteral("Reset"));
            EXPECT_EQ(alerts.shown[0].alternateButton, QStringLiteral("Cancel"));
            // Reset destroys the time: Return must not press it.
            EXPECT_EQ(alerts.shown[0].destructiveResponse, AlertResponse::Default);
            EXPECT_EQ(alerts.shown[0].cancelResponse, AlertResponse::Alternate);
            EXPECT_EQ(alerts.shown[0].informativeText,
                      QStringLiteral("Resetting the timer will set the current time to 00:00:00. "
                                     "This action can't be undone."));
        } else {
            EXPECT_TRUE(alerts.shown.isEmpty());
        }
        EXPECT_EQ(ZRHeartbeat::currentTime(), c.resets ? 0u : 3725u);
        EXPECT_EQ(storedSeconds(QStringLiteral("Alpha")), c.resets ? 0u : 3725u);
        // A cancelled question leaves the clock running as it was.
        EXPECT_EQ(ZRHeartbeat::isBeating(), !c.resets);
    }
}

// Neither dialog has to be open for this: the controller hands out its windows with their buttons
// already in place.
TEST_F(TimeDialogsTest, TheDialogButtonsStandByTheirRoles)
{
    launch();
    const struct
    {
        const char* label;
        QPushButton* done;
        QPushButton* cancel;
    } cases[] = {
        {"Round Time", TimeDialogParts::doneButton(controller->timeRoundingWindow()),
         TimeDialogParts::cancelButton(controller->timeRoundingWindow())},
        {"Edit Time", TimeDialogParts::doneButton(controller->timeModifyingWindow()),
         TimeDialogParts::cancelButton(controller->timeModifyingWindow())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // In one button box, so that the desktop's convention orders them.
        auto* box = qobject_cast<QDialogButtonBox*>(c.done->parentWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(c.cancel->parentWidget(), box);
        EXPECT_EQ(box->buttonRole(c.done), QDialogButtonBox::AcceptRole);
        EXPECT_EQ(box->buttonRole(c.cancel), QDialogButtonBox::RejectRole);
        EXPECT_TRUE(c.done->isDefault());
    }
}

TEST_F(TimeDialogsTest, ResetWithoutAProjectOnlySaysSo)
{
    launch({{QVLastTaskNameDefaultsKey, QStringLiteral("Gone")}});
    ZRHeartbeat::setCurrentTime(99);
    controller->resetTimer(controller.get());
    // Exactly one alert means that the reset question does not come on top of the notice.
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, QStringLiteral("No project is selected."));
    EXPECT_EQ(ZRHeartbeat::currentTime(), 99u);
}

// With the administrator's approval required and refused, nothing opens or changes.
TEST_F(TimeDialogsTest, ARefusedStopEndsEveryAdjustmentBeforeItBegins)
{
    requireAdministrator(true);
    launch();
    ASSERT_TRUE(ZRHeartbeat::start());
    // Withdrawn once the clock runs, so that the three actions below fail at stopping it.
    authorizer.setGrants(false);
    // An answer is ready in case the reset question does appear: it would confirm the reset and
    // the time would go to 0, so the checks below would notice.
    alerts.answers.push_back({velmora::AlertResponse::Default, false});

    controller->resetTimer(controller.get());
    // No step is registered for these two dialogs; if one opened, the call would wait for somebody
    // to close it.
    controller->roundTime(nullptr);
    controller->editTime(nullptr);

    EXPECT_TRUE(ZRHeartbeat::isBeating());
    EXPECT_EQ(ZRHeartbeat::currentTime(), 3725u);
    EXPECT_EQ(storedSeconds(QStringLiteral("Alpha")), 3725u);
    EXPECT_FALSE(controller->timeModifyingWindow()->isVisible());
    EXPECT_FALSE(controller->timeRoundingWindow()->isVisible());
}

TEST_F(TimeDialogsTest, TheMenusOpenTheDialogsOnlyWithAProjectName)
{
    launch();
    std::unique_ptr<QMenu> menu(VelmoraAppDelegate::statusItemMenu());
    for (const char* title : {"Round Time...", "Edit Time..."}) {
        QAction* item = itemTitled(menu.get(), QLatin1String(title));
        ASSERT_TRUE(item) << title;
        EXPECT_TRUE(item->isEnabled()) << title;
    }
    ZRTimeModifyingWindow* dialog = controller->timeModifyingWindow();
    bool opened = false;
    whenModal(dialog, [&] {
        // The checks sit inside the step, so without this flag a dialog that did not open would
        // pass unnoticed.
        opened = true;
        EXPECT_EQ(TimeDialogParts::timeEditor(dialog)->time(), 3725u)
            << "the editor starts from the clock";
        TimeDialogParts::cancelButton(dialog)->click();
    });
    itemTitled(menu.get(), QStringLiteral("Edit Time..."))->trigger();
    QCoreApplication::processEvents(); // the work runs after the menu's click handling
    EXPECT_TRUE(opened);

    TearDown();
    SetUp();
    // launch would store three projects, so this second world is built by hand from empty
    // settings. The two items are still in the menu, but disabled.
    writeSettings({}); // no projects at all
    controller = std::make_unique<VelmoraAppDelegate>();
    controller->applicationDidFinishLaunching();
    std::unique_ptr<QMenu> empty(VelmoraAppDelegate::dockMenu());
    for (const char* title : {"Round Time...", "Edit Time..."})
        EXPECT_FALSE(itemTitled(empty.get(), QLatin1String(title))->isEnabled()) << title;
}

} // namespace
