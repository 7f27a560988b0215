/*
 * Drives the project editor's sheet through its own widgets and checks what reaches the shared
 * task library, the recorded alerts, the clock and the signals sent. After editor().add() the
 * sheet is open and control is back in the test, which then works on it directly. Editing blocks
 * until the sheet closes, so those tests hand their steps to editSelected, which queues them
 * first. Answers to alerts likewise have to be in alerts.answers before the click that raises the
 * alert. Projects come from the fixture's library unless a test calls writeLibrary.
 */
#include "PreferencesFixture.h"

#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTaskOutlineView.h"
#include "QVTreeNode.h"
#include "VelmoraAppDelegate.h"
#include "ZRHeartbeat.h"
#include "ZRNotifier.h"
#include "ZRPreferencesWindow.h"
#include "ZRProjectEditor.h"
#include "ZRProjectPreferencesPane.h"
#include "ZRProjectSheet.h"
#include "ZRSwitchableView.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Which button an answer presses depends on the alert: kDefault is "Edit" for an invalid setup and
// "Cancel" for a removal, kAlternate is "Proceed" and "Remove". In both alerts kAlternate is the
// one that goes ahead.
const velmora::AlertAnswer kDefault{velmora::AlertResponse::Default, false};
const velmora::AlertAnswer kAlternate{velmora::AlertResponse::Alternate, false};

class ProjectSheetTest : public PreferencesFixture
{
protected:
    // Looks the project up anew on each call and gives null when no project has the name, which is
    // how the tests check that a project was refused, renamed or removed.
    QVTaskNodeData* record(const QString& name)
    {
        return QVTaskLibrary::sharedLibrary().nodeDataForTaskName(name);
    }

    // The account field of the setup view shown in the sheet.
    QLineEdit* accountField()
    {
        // There is no content view when the stored posting type has no plugin, so the result can
        // be null. Ask again after each change of method instead of keeping the pointer, since the
        // setup view is loaded anew.
        QWidget* view = sheet().switchView()->contentView();
        return view ? view->findChild<QLineEdit*>(QStringLiteral("account")) : nullptr;
    }

    void choosePostingMethod(const QString& name)
    {
        // A failed ASSERT returns from this helper only: the setup view is then not loaded, but
        // the calling test goes on.
        ASSERT_TRUE(sheet().selectPostingMethod(name));
        sheet().loadPostMethodSetupView();
    }

    // Edits the selected project: during the sheet's modal run, does what the user does.
    void editSelected(const QStringList& path, std::function<void()> inSheet)
    {
        select(path);
        // The steps must be queued before editProject(), which does not return while the sheet is
        // up. They have to end by closing the sheet with Done or Cancel.
        whenModal(std::move(inSheet));
        editor().editProject();
        ASSERT_FALSE(sheet().isVisible());
    }

    // Gives the texts of the alerts shown so far, in order. Comparing the whole list checks the
    // wording and also that no further alert came up.
    QStringList alertTexts() const
    {
        QStringList texts;
        for (const velmora::Alert& alert : alerts.shown)
            texts.append(alert.messageText);
        return texts;
    }
};

TEST_F(ProjectSheetTest, ANewProjectWithoutPostingHasANameAndNoTime)
{
    // Listens from before the sheet opens, so notices from the whole run are counted; the check
    // below therefore asks for at least one, not exactly one.
    QSignalSpy updates(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::taskListUpdated);
    editor().add();
    ASSERT_TRUE(sheet().isVisible());
    EXPECT_TRUE(ZRVelmoraPreferencesLoader::editingProject());
    EXPECT_EQ(sheet().projectNameTextField()->text(), "New Project");
    EXPECT_FALSE(sheet().isIntegrationShown());
    EXPECT_EQ(sheet().cloningPopUp()->count(), 5); // every project, folders' too

    sheet().projectNameTextField()->setText("Website");
    sheet().doneButton()->click();

    EXPECT_FALSE(sheet().isVisible());
    EXPECT_FALSE(ZRVelmoraPreferencesLoader::editingProject());
    ASSERT_NE(record("Website"), nullptr);
    const QVariantMap stored = record("Website")->setupDictionary();
    // With posting off the setup has no posting key at all, not an empty one. QVariantMap keeps
    // its keys sorted, so the order of this list is fixed.
    EXPECT_EQ(stored.keys(), (QStringList{"name", "time"}));
    // The type is checked by itself because toULongLong() would also turn a string "0" or a
    // missing value into 0.
    EXPECT_EQ(stored.value("time").metaType().id(), QMetaType::ULongLong);
    EXPECT_EQ(stored.value("time").toULongLong(), 0u);
    EXPECT_GE(updates.count(), 1);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(ProjectSheetTest, ANewProjectWithPostingKeepsThePluginsSetup)
{
    editor().add();
    sheet().integrationButton()->click();
    ASSERT_TRUE(sheet().isIntegrationShown());
    // The method comes before the account, because loading the method's view is what brings in the
    // field to type into.
    choosePostingMethod("Beta");
    accountField()->setText("b-account");
    sheet().projectNameTextField()->setText("Website");
    sheet().doneButton()->click();

    ASSERT_NE(record("Website"), nullptr);
    EXPECT_EQ(record("Website")->postSetup(),
              (QVariantMap{{"type", "Beta"}, {"account", "b-account"}}));
}

TEST_F(ProjectSheetTest, AnInvalidSetupIsReportedBeforeAnythingIsStored)
{
    editor().add();
    sheet().integrationButton()->click();
    choosePostingMethod("Alpha");
    accountField()->clear(); // not valid without an account
    sheet().projectNameTextField()->setText("Website");

    // The answer is queued first because the alert comes up, and is answered, inside click().
    alerts.answers = {kDefault}; // "Edit"
    sheet().doneButton()->click();
    EXPECT_EQ(alertTexts(), QStringList{"The posting setup isn't valid."});
    EXPECT_EQ(alerts.shown.last().defaultButton, "Edit");
    EXPECT_EQ(alerts.shown.last().alternateButton, "Proceed");
    EXPECT_TRUE(sheet().isVisible());
    // Choosing "Edit" leaves the sheet open and the library without the new project, so the user
    // can correct the setup and press Done again.
    EXPECT_EQ(record("Website"), nullptr);

    alerts.answers = {kAlternate}; // "Proceed": stored as it is
    sheet().doneButton()->click();
    EXPECT_FALSE(sheet().isVisible());
    ASSERT_NE(record("Website"), nullptr);
    // The cleared account is stored as an empty string; its key is not dropped.
    EXPECT_EQ(record("Website")->postSetup(), (QVariantMap{{"type", "Alpha"}, {"account", ""}}));
}

TEST_F(ProjectSheetTest, ANewProjectNamedLikeAnotherIsRefusedAtDone)
{
    editor().add();
    sheet().projectNameTextField()->setText("Gamma"); // inside a folder
    // Calling click() from code does not move the focus. Without this line the name field might
    // have kept it all along, and the focus check below would prove nothing.
    sheet().doneButton()->setFocus(); // as a click on it does
    sheet().doneButton()->click();
    ASSERT_EQ(alertTexts(), QStringList{"A project with this name already exists."});
    EXPECT_EQ(alerts.shown.last().informativeText, "Please, choose a different name.");
    EXPECT_TRUE(sheet().isVisible());
    EXPECT_EQ(QVTaskLibrary::sharedLibrary().namesOfTasks().count("Gamma"), 1);
    // Back from the alert, the name is ready to be typed over.
    EXPECT_EQ(sheet().focusWidget(), sheet().projectNameTextField());
    EXPECT_EQ(sheet().projectNameTextField()->selectedText(), "Gamma");
    EXPECT_EQ(sheet().nameProblemLabel()->text(),
              "Another project is already named \u201cGamma\u201d.");

    sheet().cancelButton()->click();
    EXPECT_FALSE(sheet().isVisible());
    // The library is back at the fixture's five projects: neither the refused Done nor Cancel left
    // an entry behind.
    EXPECT_EQ(QVTaskLibrary::sharedLibrary().namesOfTasks().size(), 5);
}

TEST_F(ProjectSheetTest, AnEmptyNameKeepsDoneOffAndSaysWhy)
{
    const struct
    {
        const char* label;
        bool editing;
    } cases[] = {{"a new project", false}, {"an edited project", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Gives each case a fresh fixture. The framework has already called SetUp and will call
        // TearDown at the end, so this order keeps the two balanced.
        TearDown();
        SetUp();
        auto inSheet = [&] {
            QLineEdit* name = sheet().projectNameTextField();
            EXPECT_TRUE(sheet().doneButton()->isEnabled());
            // isVisibleTo() asks whether the label would show with the sheet, so it tells the
            // label's own state even if the sheet is not on screen.
            EXPECT_FALSE(sheet().nameProblemLabel()->isVisibleTo(&sheet()));
            // Three spaces are not an empty string, yet they count as no name.
            name->setText("   ");
            EXPECT_FALSE(sheet().doneButton()->isEnabled());
            EXPECT_TRUE(sheet().nameProblemLabel()->isVisibleTo(&sheet()));
            EXPECT_EQ(sheet().nameProblemLabel()->text(), "A project needs a name.");
            // A disabled button ignores clicks, so accept() is called directly to show that it
            // makes the same check itself.
            sheet().accept(); // Return: still refused, and said
            EXPECT_TRUE(sheet().isVisible());
            EXPECT_EQ(sheet().focusWidget(), name);
            name->setText("Named");
            EXPECT_TRUE(sheet().doneButton()->isEnabled());
            EXPECT_FALSE(sheet().nameProblemLabel()->isVisibleTo(&sheet()));
            sheet().cancelButton()->click();
        };
        // The same steps run at different moments: during the modal run when editing, and after
        // add() has returned for a new project.
        if (c.editing) {
            editSelected({"Beta"}, inSheet);
        } else {
            editor().add();
            inSheet();
        }
        EXPECT_FALSE(sheet().isVisible());
        EXPECT_EQ(QVTaskLibrary::sharedLibrary().namesOfTasks().size(), 5);
        // An empty name is reported in the sheet alone, by the label and the disabled button,
        // without an alert.
        EXPECT_TRUE(alerts.shown.isEmpty());
    }
}

TEST_F(ProjectSheetTest, TheSheetsButtonsStandByTheirRoles)
{
    editor().add();
    // The cast gives null if the button's parent is anything but a button box, and the test stops
    // there before asking for roles.
    auto* box = qobject_cast<QDialogButtonBox*>(sheet().doneButton()->parentWidget());
    ASSERT_NE(box, nullptr);
    // QDialogButtonBox orders its buttons by role in the way of the platform, so a wrong role
    // would put them in the wrong places.
    EXPECT_EQ(box->buttonRole(sheet().doneButton()), QDialogButtonBox::AcceptRole);
    EXPECT_EQ(box->buttonRole(sheet().cancelButton()), QDialogButtonBox::RejectRole);
    EXPECT_TRUE(sheet().doneButton()->isDefault());
    sheet().cancelButton()->click();
}

TEST_F(ProjectSheetTest, EditingLoadsTheProjectAndDoneStoresIt)
{
    bool sheetShowedProject = false;
    editSelected({"Alpha"}, [&] {
        // accountField() is tested before it is used, so a sheet without a setup view makes the
        // flag false instead of following a null pointer.
        sheetShowedProject = sheet().projectNameTextField()->text() == "Alpha" &&
                             sheet().integrationButton()->isChecked() &&
                             sheet().selectedPostingMethod() == "Alpha" && accountField() &&
                             accountField()->text() == "a1";
        choosePostingMethod("Beta");
        accountField()->setText("b2");
        sheet().doneButton()->click();
    });
    EXPECT_TRUE(sheetShowedProject);
    // The setup is replaced as a whole: type "Alpha" with "a1" becomes type "Beta" with "b2". The
    // 100 seconds already recorded must survive the edit.
    EXPECT_EQ(record("Alpha")->postSetup(), (QVariantMap{{"type", "Beta"}, {"account", "b2"}}));
    EXPECT_EQ(record("Alpha")->seconds(), 100u);
}

TEST_F(ProjectSheetTest, SwitchingPostingOffRemovesTheSetupAtDone)
{
    editSelected({"Alpha"}, [&] {
        // The fixture's Alpha has posting switched on, so one click switches it off. The setup is
        // expected to be gone once Done has been pressed.
        sheet().integrationButton()->click();
        EXPECT_FALSE(sheet().isIntegrationShown());
        sheet().doneButton()->click();
    });
    EXPECT_FALSE(record("Alpha")->hasPostSetup());
}

TEST_F(ProjectSheetTest, CancelLeavesTheProjectAsItWas)
{
    // This is a copy of the map, so later changes to the project cannot alter what it is compared
    // with.
    const QVariantMap before = record("Alpha")->setupDictionary();
    editSelected({"Alpha"}, [&] {
        sheet().projectNameTextField()->setText("Renamed");
        accountField()->setText("typed but cancelled");
        // By now the name, the account and the posting switch have all been changed, and Cancel
        // has to discard all three.
        sheet().integrationButton()->click();
        sheet().cancelButton()->click();
    });
    EXPECT_EQ(record("Alpha")->setupDictionary(), before);
    EXPECT_EQ(record("Renamed"), nullptr);
}

TEST_F(ProjectSheetTest, RenamingTheCurrentProjectKeepsItCurrent)
{
    // Alpha is the fixture's current project. Renaming it must carry the current name along, while
    // renaming Beta must leave Alpha current.
    const struct
    {
        const char* edited;
        const char* newName;
        const char* expectedCurrent;
    } cases[] = {
        {"Alpha", "Alpha Renamed", "Alpha Renamed"},
        {"Beta", "Beta Renamed", "Alpha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edited);
        TearDown();
        SetUp();
        editSelected({c.edited}, [&] {
            sheet().projectNameTextField()->setText(c.newName);
            sheet().doneButton()->click();
        });
        EXPECT_NE(record(c.newName), nullptr);
        EXPECT_EQ(record(c.edited), nullptr);
        EXPECT_EQ(VelmoraAppDelegate::nameOfCurrentTask(), c.expectedCurrent);
        // The current name must also lead to a project; a name that merely reads right is not
        // enough.
        ASSERT_NE(VelmoraAppDelegate::currentTask(), nullptr);
    }
}

TEST_F(ProjectSheetTest, AnEditedProjectMayNotTakeAnotherProjectsName)
{
    bool stayedOpen = false;
    bool saidWhy = false;
    bool focusBack = false;
    // The results inside the sheet are kept in flags and checked after the modal run, while the
    // spy counts beeps over the whole of it.
    QSignalSpy beeps(&editor(), &ZRProjectEditor::beeped);
    editSelected({"Beta"}, [&] {
        sheet().projectNameTextField()->setText("Gamma");
        sheet().doneButton()->setFocus(); // as a click on it does
        sheet().doneButton()->click();
        stayedOpen = sheet().isVisible();
        saidWhy = sheet().nameProblemLabel()->isVisibleTo(&sheet()) &&
                  sheet().nameProblemLabel()->text() ==
                      "Another project is already named \u201cGamma\u201d.";
        focusBack = sheet().focusWidget() == sheet().projectNameTextField();
        sheet().projectNameTextField()->setText("Beta"); // its own name is fine
        sheet().doneButton()->click();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(saidWhy);
    EXPECT_TRUE(focusBack);
    // Done is clicked twice but there is one beep: "Gamma" is refused, and going back to "Beta" is
    // accepted because a project does not clash with itself.
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_NE(record("Beta"), nullptr);
    EXPECT_EQ(QVTaskLibrary::sharedLibrary().namesOfTasks().count("Gamma"), 1);
}

TEST_F(ProjectSheetTest, RemovingAProjectAsksFirst)
{
    // The fixture's clock values tell the projects apart: Alpha has 100 seconds and Beta 200.
    // Removing Alpha while it runs makes Beta current, so the clock shows 200 but stands still. In
    // the other three cases Alpha stays current and its clock goes on running at 100.
    const struct
    {
        const char* label;
        QStringList selection;
        velmora::AlertAnswer answer;
        const char* expectedMessage;
        bool removed;
        const char* expectedCurrent;
        std::uint64_t expectedClock;
        bool clockRunsAfter;
    } cases[] = {
        {"another project, confirmed",
         {"Beta"},
         kAlternate,
         "Are you sure you want to remove the selected project?",
         true,
         "Alpha",
         100,
         true},
        {"another project, cancelled",
         {"Beta"},
         kDefault,
         "Are you sure you want to remove the selected project?",
         false,
         "Alpha",
         100,
         true},
        {"the current project, confirmed",
         {"Alpha"},
         kAlternate,
         "This project is your current project. Are you sure you want to remove it?",
         true,
         "Beta",
         200,
         false},
        {"the current project, cancelled",
         {"Alpha"},
         kDefault,
         "This project is your current project. Are you sure you want to remove it?",
         false,
         "Alpha",
         100,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        launch();
        ZRHeartbeat::start(); // the current project's clock runs at 100 s
        select(c.selection);
        alerts.answers = {c.answer};
        editor().remove();

        // This has to be an ASSERT: with no alert shown, last() on the empty list below would be
        // invalid.
        ASSERT_EQ(alertTexts(), QStringList{c.expectedMessage});
        EXPECT_EQ(alerts.shown.last().defaultButton, "Cancel");
        EXPECT_EQ(alerts.shown.last().alternateButton, "Remove");
        // Comparing two truth values covers both outcomes: the record must be gone if the removal
        // was confirmed and still there if it was cancelled.
        EXPECT_EQ(record(c.selection.first()) == nullptr, c.removed);
        EXPECT_EQ(VelmoraAppDelegate::nameOfCurrentTask(), c.expectedCurrent);
        EXPECT_EQ(ZRHeartbeat::currentTime(), c.expectedClock);
        EXPECT_EQ(ZRHeartbeat::isBeating(), c.clockRunsAfter);
    }
}

TEST_F(ProjectSheetTest, RemovingTheOnlyProjectWhileItRunsStopsTheClockAtZero)
{
    // With a single project there is none to take over, so the clock has to go from 3600 to 0 and
    // stop.
    writeLibrary({projectItem("Solo", 3600)}, "Solo");
    launch();
    ZRHeartbeat::start();
    select({"Solo"});
    alerts.answers = {kAlternate};
    editor().remove();
    EXPECT_TRUE(QVTaskLibrary::sharedLibrary().namesOfTasks().isEmpty());
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    EXPECT_EQ(ZRHeartbeat::currentTime(), 0u);
    // isNull() is stricter than isEmpty(): no current project means a null name, and an empty but
    // non-null one would fail.
    EXPECT_TRUE(VelmoraAppDelegate::nameOfCurrentTask().isNull());
}

TEST_F(ProjectSheetTest, RemovingAFolderHoldingTheCurrentProjectTreatsItAsTheCurrentOne)
{
    // The current project is "Inside", but the selected item is its folder. The removal has to
    // look into the folder to find that the current project goes with it, then turn to "Outside"
    // and its 7 seconds.
    writeLibrary({projectItem("Outside", 7), folderItem("F", {projectItem("Inside", 9)})},
                 "Inside");
    launch();
    select({"F"});
    alerts.answers = {kAlternate};
    editor().remove();
    ASSERT_EQ(
        alertTexts(),
        QStringList{"This project is your current project. Are you sure you want to remove it?"});
    EXPECT_EQ(childNames(), QStringList{"Outside"});
    EXPECT_EQ(VelmoraAppDelegate::nameOfCurrentTask(), "Outside");
    EXPECT_EQ(ZRHeartbeat::currentTime(), 7u);
}

TEST_F(ProjectSheetTest, NothingSelectedBeeps)
{
    outline().deselectAll();
    QSignalSpy beeps(&editor(), &ZRProjectEditor::beeped);
    editor().remove();
    // No steps are queued for a modal run, because without a selection this call must return at
    // once. Together with remove() it makes two beeps.
    editor().editProject();
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_TRUE(alerts.shown.isEmpty());
    EXPECT_FALSE(sheet().isVisible());
}

TEST_F(ProjectSheetTest, CloningLoadsAnotherProjectsSetupAndKeepsTheRest)
{
    editor().add();
    sheet().projectNameTextField()->setText("Copy");
    sheet().integrationButton()->click();
    // Starting from Beta makes the clone visible: the method has to change to Alpha and the
    // account to "a1", while the typed name and the posting switch stay.
    choosePostingMethod("Beta");
    sheet().cloningPopUp()->setCurrentText("Alpha");
    sheet().cloneButton()->click();
    EXPECT_EQ(sheet().selectedPostingMethod(), "Alpha");
    ASSERT_NE(accountField(), nullptr);
    EXPECT_EQ(accountField()->text(), "a1");
    EXPECT_EQ(sheet().projectNameTextField()->text(), "Copy");
    EXPECT_TRUE(sheet().integrationButton()->isChecked());
}

TEST_F(ProjectSheetTest, CloningWithNothingToCloneBeeps)
{
    writeLibrary({}, QString());
    editor().add();
    ASSERT_EQ(sheet().cloningPopUp()->count(), 0);
    // Created after add(), so it counts only what the clone button causes.
    QSignalSpy beeps(&editor(), &ZRProjectEditor::beeped);
    sheet().cloneButton()->click();
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(ProjectSheetTest, ThePostingPartResizesTheSheetAndKeepsItsTopEdge)
{
    editor().add();
    // The setup view is loaded while the posting part is still hidden, so the height measured next
    // is that of the closed sheet with a method already chosen.
    choosePostingMethod("Alpha");
    const QRect closed = sheet().geometry();

    sheet().integrationButton()->click();
    const QRect open = sheet().geometry();
    EXPECT_EQ(open.top(), closed.top());
    // Alpha's setup view is 90 high. The bound is a minimum, which leaves room for spacing around
    // the views.
    EXPECT_GE(open.height() - closed.height(), 90 + sheet().integrationOptionsView()->height());

    // A taller setup view grows the sheet by the difference; the same one changes nothing.
    choosePostingMethod("Beta");
    // Beta's setup view is 170 high, so going from Alpha to Beta must add exactly 80.
    EXPECT_EQ(sheet().geometry().height() - open.height(), 170 - 90);
    EXPECT_EQ(sheet().geometry().top(), closed.top());
    const QRect beta = sheet().geometry();
    choosePostingMethod("Beta");
    EXPECT_EQ(sheet().geometry(), beta);

    sheet().integrationButton()->click();
    // Beta is still chosen here, yet the height equals the one measured with Alpha: a hidden
    // posting part adds nothing, whatever its view.
    EXPECT_EQ(sheet().geometry().height(), closed.height());
    EXPECT_EQ(sheet().geometry().top(), closed.top());
    sheet().cancelButton()->click();
}

TEST_F(ProjectSheetTest, AMissingPluginLeavesTheStoredSetupAlone)
{
    const QVariantMap gone{{"type", "Vanished"}, {"project", "17"}};
    writeLibrary({projectItem("Old Service", 50, gone)}, "Old Service");
    editSelected({"Old Service"}, [&] {
        EXPECT_EQ(sheet().selectedPostingMethod(), "Vanished");
        // No view shows the "project" value, so Done has to keep the stored setup instead of
        // collecting one from widgets.
        EXPECT_EQ(sheet().switchView()->contentView(), nullptr);
        alerts.answers = {kAlternate}; // proceed with a setup that cannot be checked
        sheet().doneButton()->click();
    });
    EXPECT_EQ(record("Old Service")->postSetup(), gone);
}

TEST_F(ProjectSheetTest, AddProjectFromTheControllerOpensTheSheetOnTheProjectsPane)
{
    launch();
    // Starts from the general pane, so the projects pane found below can only be the work of
    // addProject().
    controller->preferencesWindow()->selectGeneralPreferences();
    controller->addProject();
    EXPECT_TRUE(controller->preferencesWindow()->isVisible());
    EXPECT_EQ(controller->preferencesWindow()->centralWidget(),
              static_cast<QWidget*>(controller->preferencesWindow()->projectPreferences()));
    EXPECT_TRUE(sheet().isVisible());
    sheet().cancelButton()->click();
}

} // namespace
