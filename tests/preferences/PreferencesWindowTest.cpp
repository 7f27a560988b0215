/*
 * Drives the preferences window through its own widgets and checks what it shows, what it stores
 * and when, and which alerts it raises. A test first prepares settings, keychain or authorizer,
 * then calls general() or shownWindow(), which start the program on first use, so later
 * preparation would miss the launch. After the clicks it compares the widgets with the stored
 * values, the keychain double and the recorded alerts. Tests of a later run drop the controller,
 * call startAgain() and reopen the settings store, in that order.
 */
#include "PreferencesFixture.h"

#include "PolkitAdminAuthorizer.h"
#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "SettingsStore.h"
#include "VelmoraAppDelegate.h"
#include "ZRDefaultsKeys.h"
#include "ZRGeneralPreferencesPane.h"
#include "ZRPreferencesWindow.h"
#include "ZRProjectPreferencesPane.h"
#include "ZRShortcutRecorder.h"
#include "ZRVelmoraPreferencesLoader.h"

#include "QVTaskOutlineView.h"

#include <QAction>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

class PreferencesWindowTest : public PreferencesFixture
{
protected:
    // Launches if needed but does not show the window or change its pane, so repeated calls within
    // one test reach the same checkboxes.
    ZRGeneralPreferencesPane& general()
    {
        return *launch().preferencesWindow()->generalPreferences();
    }
    // Leaves the choice of pane to the window, unlike window(), which would select Projects and
    // hide which pane it opens on.
    ZRPreferencesWindow& shownWindow()
    {
        ZRPreferencesWindow* window = launch().preferencesWindow();
        window->showPreferencesWindow();
        return *window;
    }
    // The item's name serves as both lookup keys. Any status but Ok reads as "none", so a missing
    // item and an unavailable keychain look the same here.
    QString adminItem()
    {
        const QString item = QString::fromLatin1(QVAdminRequirementKeychainItem);
        const velmora::Keychain::Lookup lookup = keychain.find(item, item);
        return lookup.status == velmora::Keychain::Status::Ok ? lookup.password
                                                              : QStringLiteral("none");
    }
};

TEST_F(PreferencesWindowTest, TheToolbarOffersGeneralThenProjectsAndOpensOnGeneral)
{
    ZRPreferencesWindow& window = shownWindow();
    QStringList identifiers;
    QStringList labels;
    for (QAction* item : window.toolbar()->actions()) {
        identifiers.append(item->objectName());
        labels.append(item->text());
    }
    EXPECT_EQ(identifiers, ZRPreferencesWindow::toolbarItemIdentifiers());
    // The literal strings pin the identifiers themselves; the comparison above would still pass if
    // they were renamed in the window's own list.
    EXPECT_EQ(identifiers, (QStringList{"ZRVelmoraGeneralPreferencesToolbarItemIdentifier",
                                        "ZRVelmoraProjectsPreferencesToolbarItemIdentifier"}));
    EXPECT_EQ(labels, (QStringList{"General", "Projects"}));
    EXPECT_EQ(window.toolbarItem("Unknown"), nullptr);
    EXPECT_FALSE(window.toolbar()->isMovable());
    // The central widget is the pane on view, so comparing pointers tells which one is open.
    EXPECT_EQ(window.centralWidget(), static_cast<QWidget*>(window.generalPreferences()));
    EXPECT_TRUE(window.toolbarItem(ZRPreferencesWindow::generalItemIdentifier)->isChecked());
}

TEST_F(PreferencesWindowTest, SwitchingPanesKeepsTheTopEdgeAndTheCentre)
{
    ZRPreferencesWindow& window = shownWindow();
    const QRect onGeneral = window.geometry();

    window.toolbarItem(ZRPreferencesWindow::projectsItemIdentifier)->trigger();
    const QRect onProjects = window.geometry();
    EXPECT_EQ(window.centralWidget(), static_cast<QWidget*>(window.projectPreferences()));
    EXPECT_EQ(onProjects.top(), onGeneral.top());
    // One pixel of tolerance for rounding: if the widths differ by 61, the halves are 30 and 31
    // and the centres cannot match exactly.
    EXPECT_NEAR(onProjects.center().x(), onGeneral.center().x(), 1);
    EXPECT_EQ(window.projectPreferences()->size(), QSize(560, 380));

    // The pane already shown: nothing moves.
    window.selectProjectPreferences();
    EXPECT_EQ(window.geometry(), onProjects);

    window.selectGeneralPreferences();
    EXPECT_EQ(window.geometry().top(), onGeneral.top());
    EXPECT_EQ(window.geometry().size(), onGeneral.size());
}

TEST_F(PreferencesWindowTest, AFirstLaunchShowsTheDefaults)
{
    writeSettings({});
    general();
    EXPECT_FALSE(general().autoCheckForUpdates()->isChecked());
    // Shaking and the taskbar entry are stored in the negative, as "disabled" and "don't show", so
    // with nothing stored both boxes are ticked.
    EXPECT_TRUE(general().allowShaking()->isChecked());
    EXPECT_TRUE(general().showIconInDock()->isChecked());
    EXPECT_FALSE(general().requireAdminPass()->isChecked());
    EXPECT_FALSE(general().resetTimerAfterPosting()->isChecked());
    EXPECT_TRUE(general().shortcut()->keyCombo().isEmpty());
}

TEST_F(PreferencesWindowTest, ClosingTheWindowSavesTheSettingsAndTheLibrary)
{
    ZRPreferencesWindow& window = shownWindow();
    general().allowShaking()->click();
    general().resetTimerAfterPosting()->click();
    general().autoCheckForUpdates()->click();
    // Changed in the library itself, not through a widget, to show that closing also saves the
    // task data.
    QVTaskLibrary::sharedLibrary().nodeDataForTaskName("Beta")->setEnabled(false);
    EXPECT_FALSE(storedValue(QVShakingDisabledDefaultsKey).toBool()); // not before the close

    window.close();

    // The box started ticked, so the click cleared it and the negative flag becomes true.
    EXPECT_TRUE(storedValue(QVShakingDisabledDefaultsKey).toBool());
    EXPECT_TRUE(storedValue(QVResetTimerUponPostingDefaultsKey).toBool());
    EXPECT_TRUE(storedValue(QVCheckForUpdatesAtStartDefaultsKey).toBool());
    // The old program must be gone and the store reopened before the lookup, so that Beta's state
    // comes from what was saved and not from memory.
    controller.reset();
    startAgain();
    velmora::SettingsStore::reopen();
    EXPECT_FALSE(QVTaskLibrary::sharedLibrary().nodeDataForTaskName("Beta")->isEnabled());
}

TEST_F(PreferencesWindowTest, TheTaskbarSettingIsStoredAtOnceAndOffersARelaunch)
{
    // Queued before the click, because the alert is answered while the click is being handled.
    alerts.answers = {{velmora::AlertResponse::Alternate, false}}; // "Don't Relaunch"
    general().showIconInDock()->click();
    // Stored with the window still open, whereas the shaking setting waits for the close.
    EXPECT_TRUE(storedValue(QVDontShowIconInDockDefaultsKey).toBool());
    // ASSERT, not EXPECT: the lines below index the first alert and must not run on an empty list.
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText,
              "For the changes to take effect, Velmora needs to relaunch.");
    EXPECT_EQ(alerts.shown[0].defaultButton, "Relaunch");
    EXPECT_EQ(alerts.shown[0].alternateButton, "Don't Relaunch");
    EXPECT_EQ(alerts.shown[0].informativeText, "You don't need to relaunch now.");
    // The running program keeps its taskbar entry until the next start.
    EXPECT_TRUE(controller->showsDockIcon());
}

// A granted click changes the box and the keychain item; a refused one leaves both as they were.
// In "turned off, refused" the item starts as "1", the click clears the box, the authorizer says
// no, and the box is ticked again with "1" still stored. Turning the requirement off writes "0",
// so "none" means that nothing was ever written.
TEST_F(PreferencesWindowTest, TheAdministratorRequirementNeedsTheAdministrator)
{
    const struct
    {
        const char* label;
        bool grants;
        bool required;      // the requirement before the click
        bool expectedBox;   // the checkbox after it
        const char* stored; // the keychain item after it
    } cases[] = {
        {"turned on, granted", true, false, true, "1"},
        {"turned on, refused", false, false, false, "none"},
        {"turned off, granted", true, true, false, "0"},
        {"turned off, refused", false, true, true, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The framework has already run SetUp() once before the body, so each case tears that down
        // first; the last case is left to the framework's own TearDown().
        TearDown();
        SetUp();
        // Set before general() launches the program, so the box starts out ticked.
        if (c.required)
            requireAdministrator(true);
        // SetUp() puts back an authorizer that grants, so the answer has to be given after it.
        authorizer.setGrants(c.grants);
        ASSERT_EQ(general().requireAdminPass()->isChecked(), c.required);

        general().requireAdminPass()->click();

        // Putting the box back after a refusal must not ask a second time. The count starts anew
        // with each case, as SetUp() replaces the authorizer.
        EXPECT_EQ(authorizer.callCount(), 1);
        EXPECT_EQ(general().requireAdminPass()->isChecked(), c.expectedBox);
        EXPECT_EQ(adminItem(), c.stored);
        EXPECT_EQ(ZRVelmoraPreferencesLoader::requiresAdminPassword(), c.expectedBox);
        // A plain refusal is silent; only failures to ask or to store raise an alert, as the tests
        // below show.
        EXPECT_TRUE(alerts.shown.isEmpty());
    }
}

TEST_F(PreferencesWindowTest, AKeychainThatRefusesTheRequirementIsSaidAndNothingChanges)
{
    // The authorizer still grants, so what fails here is the keychain and not the permission.
    keychain.setUnavailable("No keyring is running.");
    general().requireAdminPass()->click();
    EXPECT_FALSE(general().requireAdminPass()->isChecked());
    EXPECT_FALSE(ZRVelmoraPreferencesLoader::requiresAdminPassword());
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, "The administrator requirement could not be changed.");
    EXPECT_TRUE(alerts.shown[0].informativeText.contains("No keyring is running."));
}

TEST_F(PreferencesWindowTest, TheGeneralPaneShowsTheStoredSettings)
{
    writeSettings({{QVShakingDisabledDefaultsKey, true},
                   {QVDontShowIconInDockDefaultsKey, true},
                   {QVResetTimerUponPostingDefaultsKey, true},
                   {QVCheckForUpdatesAtStartDefaultsKey, true},
                   {QVKeyboardShortcutDefaultsKey,
                    QVariantMap{{"keyCode", int(Qt::Key_T)},
                                {"modifierFlags", int(Qt::ControlModifier | Qt::AltModifier)}}}});
    // The requirement is kept in the keychain, apart from the settings above, and must also be in
    // place before the first general().
    requireAdministrator(true);
    EXPECT_TRUE(general().autoCheckForUpdates()->isChecked());
    EXPECT_FALSE(general().allowShaking()->isChecked());
    EXPECT_FALSE(general().showIconInDock()->isChecked());
    EXPECT_TRUE(general().requireAdminPass()->isChecked());
    EXPECT_TRUE(general().resetTimerAfterPosting()->isChecked());
    EXPECT_EQ(general().shortcut()->keyCombo(),
              velmora::KeyboardShortcut(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

namespace {

TEST_F(PreferencesWindowTest, ShakingIsOfferedOnlyWithAMotionSensor)
{
    const struct
    {
        const char* label;
        bool sensor;
        bool expectedEnabled;
        bool expectedTicked;
        bool expectedTooltip;
    } cases[] = {
        {"with a sensor", true, true, true, false},
        {"without a sensor", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        // After SetUp(), which points the variable at the sensor made by the test, and before
        // general(), which launches.
        if (!c.sensor)
            withoutMotionSensor();
        QCheckBox* box = general().allowShaking();
        EXPECT_EQ(box->isEnabled(), c.expectedEnabled);
        // Without a sensor the box shows unticked although the setting is on, so the box alone
        // does not tell the stored value.
        EXPECT_EQ(box->isChecked(), c.expectedTicked);
        EXPECT_EQ(box->toolTip().contains("no motion sensor"), c.expectedTooltip)
            << box->toolTip().toStdString();
        // The stored setting is left for a computer that has a sensor.
        EXPECT_TRUE(ZRVelmoraPreferencesLoader::sharedPreferences().allowShaking);
    }
}

TEST_F(PreferencesWindowTest, WithNobodyToAskForTheAdministratorTheUserIsToldWhy)
{
    // The real polkit check, on a system bus that is not there.
    QTemporaryDir nowhere;
    // A null array means the variable was not set, which differs from set but empty; the restore
    // below depends on that.
    const QByteArray before = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + nowhere.filePath("no-bus")).toUtf8());
    velmora::PolkitAdminAuthorizer polkit;
    // Only the authorizer is real; keychain and alerts stay the fixture's doubles, so the outcome
    // can be inspected. It has to exist before general() launches and outlive the click.
    const velmora::PlatformServices withPolkit(keychain, polkit, alerts);

    general().requireAdminPass()->click();

    // Restored ahead of the checks, because a failing ASSERT leaves the function at once and the
    // bus address would stay changed for later tests.
    if (before.isNull())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", before);
    EXPECT_FALSE(general().requireAdminPass()->isChecked());
    EXPECT_EQ(adminItem(), "none");
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText,
              "Velmora could not ask for an administrator's password.");
    EXPECT_TRUE(alerts.shown[0].informativeText.contains("polkit"))
        << alerts.shown[0].informativeText.toStdString();
}

TEST_F(PreferencesWindowTest, TheWindowOpensAgainOnTheLastPaneWithTheSameFoldersOpen)
{
    ZRPreferencesWindow& first = window(); // on the Projects pane
    QVTaskOutlineView* outline = first.projectPreferences()->outlineView();
    // Start from everything closed, so the folders found open later are due to the next call
    // alone. Opening Archive is expected to open Clients around it as well.
    outline->collapseAll();
    outline->expandNode(node("Clients/Archive"));
    first.close();

    // Within the run, and in a later run.
    for (const char* when : {"reopened", "next run"}) {
        SCOPED_TRACE(when);
        // Wrapped in QByteArray to compare the text; two char pointers would compare addresses.
        if (QByteArray(when) == "next run") {
            controller.reset();
            startAgain();
            velmora::SettingsStore::reopen();
        }
        // Not through window(), which selects Projects itself and would pass whatever pane had
        // been remembered.
        ZRPreferencesWindow* again = launch().preferencesWindow();
        again->showPreferencesWindow();
        EXPECT_EQ(again->centralWidget(), static_cast<QWidget*>(again->projectPreferences()));
        EXPECT_TRUE(again->toolbarItem(ZRPreferencesWindow::projectsItemIdentifier)->isChecked());
        QVTaskOutlineView* shown = again->projectPreferences()->outlineView();
        // Looked up by path on each turn, since a node pointer from the earlier run cannot be
        // carried into the next.
        EXPECT_TRUE(shown->isNodeExpanded(node("Clients")));
        EXPECT_TRUE(shown->isNodeExpanded(node("Clients/Archive")));
        again->close();
    }
}

} // namespace
