/*
 * Builds the app's status and dock menus and compares them, turned into lists of text, with the
 * expected entries. The fixture stores a small project tree and launches the delegate; the menus
 * are then made by static calls and owned by the test. They reflect the state at the time they are
 * built, so the clock and the sheet provider are set beforehand. Choosing an item only queues its
 * work, and a test must process events before looking at the result.
 */
#include "VelmoraTestEnvironment.h"

#include "QVTaskArchive.h"
#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTreeNode.h"
#include "VelmoraAppDelegate.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"
#include "ZRPreferencesWindow.h"
#include "ZRProjectSheet.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QPushButton>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {

// A menu as text: one entry per item, "-" for a separator, "[x]" for a check mark,
// "(off)" for an item that does not reach anything, "Title>" for a submenu.
QStringList describe(const QMenu* menu)
{
    // Renders one level only; a nested menu is fetched with submenu() and described by itself. The
    // menu must not be null.
    QStringList items;
    for (const QAction* item : menu->actions()) {
        if (item->isSeparator()) {
            items << "-";
            continue;
        }
        // Qt takes a single ampersand in an item's text as the shortcut mark, so a literal one is
        // doubled. "R&&D" is read back as "R&D".
        QString text = item->text().replace("&&", "&");
        if (item->menu())
            text += ">";
        // The marks are added in a fixed order, so an item with all of them would read
        // "[x]Title>(off)".
        if (item->isChecked())
            text = "[x]" + text;
        if (!item->isEnabled())
            text += "(off)";
        items << text;
    }
    return items;
}

const QMenu* submenu(const QMenu* menu, const QString& title)
{
    // Compares the raw text, unlike describe(), so a title with an ampersand must be passed
    // doubled. Looks at direct items only, takes the first match and gives nullptr when there is
    // none.
    for (const QAction* item : menu->actions())
        if (item->menu() && item->text() == title)
            return item->menu();
    return nullptr;
}

class MenuTest : public VelmoraTestEnvironment
{
protected:
    void TearDown() override
    {
        controller.reset();
        VelmoraTestEnvironment::TearDown();
    }

    // Root: Alpha (posting to Harvest), Folder/{Beta}, Hidden (disabled folder)/{Gamma},
    // Off (disabled project), Empty (folder).
    void launchWithLibrary(const QString& current)
    {
        QVTaskLibrary library;
        QVTreeNode* root = library.rootNode();
        // Returns the new node, so that calls can be nested to put a project into a folder. The
        // parent owns the node.
        auto add = [](QVTreeNode* parent, const QString& name, bool folder, bool enabled) {
            auto record = QVTaskNodeData::nodeDataWithName(name);
            record->setContainer(folder);
            // Only switched off, never on: enabled projects rely on a new record being enabled
            // from the start.
            if (!enabled)
                record->setEnabled(false);
            return parent->appendChild(std::make_unique<QVTreeNode>(record));
        };
        // The type is the name that shows up in "Post Time To Harvest".
        add(root, "Alpha", false, true)->representedObject()->setPostSetup({{"type", "Harvest"}});
        // The folder's name holds an ampersand so that the doubling in menu titles gets tested as
        // well.
        add(add(root, "R&D", true, true), "Beta", false, true);
        // Gamma itself is enabled; it is its folder that is not.
        add(add(root, "Hidden", true, false), "Gamma", false, true);
        add(root, "Off", false, false);
        add(root, "Empty", true, true);
        writeSettings({{QVUsesTreeModelDefaultsKey, true},
                       {QVTaskDataDefaultsKey, QVTaskArchive::dataFromRootNode(*root)},
                       {QVLastTaskNameDefaultsKey, current}});
        launch();
    }

    void launch()
    {
        // Settings must be written before this. awakeFromNib is not called here, so the menus are
        // tested on what applicationDidFinishLaunching sets up alone.
        controller = std::make_unique<VelmoraAppDelegate>();
        controller->applicationDidFinishLaunching();
    }

    std::unique_ptr<VelmoraAppDelegate> controller;
};

// The entries that follow "Show Timer" in the status menu. The dock menu ends before them, which
// is why the cases list only the common head.
const QStringList kTail{
    "-", "History...", "Check For Updates", "Preferences...", "Send Feedback...", "-", "Quit"};

// Running changes only the first entry, from "Start" to "Stop". An open project sheet turns off
// whatever acts on the clock or the time, while the project list and "Show Timer" stay usable.
TEST_F(MenuTest, StatusMenuFollowsTheClockTheProjectAndItsPostingSetup)
{
    const struct
    {
        const char* label;
        const char* current;
        bool running;
        bool editing;
        QStringList head;
    } cases[] = {
        {"stopped, posting set up",
         "Alpha",
         false,
         false,
         {"Start", "Reset Timer...", "-", "Projects>", "Post Time To Harvest", "-", "Round Time...",
          "Edit Time...", "-", "Show Timer"}},
        {"running",
         "Alpha",
         true,
         false,
         {"Stop", "Reset Timer...", "-", "Projects>", "Post Time To Harvest", "-", "Round Time...",
          "Edit Time...", "-", "Show Timer"}},
        {"no posting setup",
         "Beta",
         false,
         false,
         {"Start", "Reset Timer...", "-", "Projects>", "No Integration Set Up(off)", "-",
          "Round Time...", "Edit Time...", "-", "Show Timer"}},
        {"project sheet open",
         "Alpha",
         false,
         true,
         {"Start(off)", "Reset Timer...(off)", "-", "Projects>", "Post Time To Harvest(off)", "-",
          "Round Time...(off)", "Edit Time...(off)", "-", "Show Timer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        launchWithLibrary(c.current);
        if (c.running) {
            // Starts the clock directly instead of through the delegate, since only its state
            // matters to the menu.
            ASSERT_TRUE(ZRHeartbeat::start());
        }
        // Copied into a local so that the provider holds its own value and stays valid after this
        // pass of the loop.
        const bool editing = c.editing;
        core->setEditingProjectProvider([editing] { return editing; });

        std::unique_ptr<QMenu> status(VelmoraAppDelegate::statusItemMenu());
        EXPECT_EQ(describe(status.get()), c.head + kTail);
        std::unique_ptr<QMenu> dock(VelmoraAppDelegate::dockMenu());
        EXPECT_EQ(describe(dock.get()), c.head); // nothing after Show Timer
    }
}

TEST_F(MenuTest, ProjectMenuHidesDisabledItemsAndChecksTheCurrentProject)
{
    launchWithLibrary("Beta");
    std::unique_ptr<QMenu> status(VelmoraAppDelegate::statusItemMenu());
    const QMenu* projects = submenu(status.get(), "Projects");
    ASSERT_TRUE(projects);
    // "Hidden" takes the enabled Gamma with it and "Off" is left out, but a folder without
    // projects still appears, as an empty submenu.
    EXPECT_EQ(describe(projects), (QStringList{"Alpha", "R&D>", "Empty>"}));
    EXPECT_EQ(describe(submenu(projects, "R&&D")), QStringList{"[x]Beta"});
    EXPECT_TRUE(describe(submenu(projects, "Empty")).isEmpty());
}

// "Start" and "Reset Timer..." stay enabled even here, while the entries for rounding, editing and
// posting are off.
TEST_F(MenuTest, WithoutProjectsTheMenuOffersNothingToActOn)
{
    launch();
    std::unique_ptr<QMenu> status(VelmoraAppDelegate::statusItemMenu());
    EXPECT_EQ(
        describe(status.get()),
        (QStringList{"Start", "Reset Timer...", "-", "Projects>", "No Integration Set Up(off)", "-",
                     "Round Time...(off)", "Edit Time...(off)", "-", "Show Timer"} +
         kTail));
    // The submenu says there is nothing and offers the way to add a project.
    const QStringList emptyProjects{"No Projects(off)", "-", "Add Project..."};
    EXPECT_EQ(describe(submenu(status.get(), "Projects")), emptyProjects);
    std::unique_ptr<QMenu> dock(VelmoraAppDelegate::dockMenu());
    EXPECT_EQ(describe(submenu(dock.get(), "Projects")), emptyProjects);
}

TEST_F(MenuTest, AddProjectInTheEmptyProjectsMenuOpensTheProjectSheet)
{
    launch();
    std::unique_ptr<QMenu> status(VelmoraAppDelegate::statusItemMenu());
    const QMenu* projects = submenu(status.get(), "Projects");
    ASSERT_TRUE(projects);
    // "Add Project..." is the last of the three entries the empty submenu holds, after the notice
    // and a separator.
    projects->actions().last()->trigger();
    QCoreApplication::processEvents(); // the work runs after the menu's click handling
    ZRPreferencesWindow* window = controller->preferencesWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->postSetupPanel()->isVisible());
    window->postSetupPanel()->cancelButton()->click();
}

TEST_F(MenuTest, ChoosingAProjectSwitchesToIt)
{
    launchWithLibrary("Alpha");
    std::unique_ptr<QMenu> status(VelmoraAppDelegate::statusItemMenu());
    const QMenu* folder = submenu(submenu(status.get(), "Projects"), "R&&D");
    ASSERT_TRUE(folder);
    // Beta is the folder's only project, so the first item is the one to choose.
    folder->actions().first()->trigger();
    // The item's work runs once the menu has finished handling the click.
    EXPECT_NE(VelmoraAppDelegate::nameOfCurrentTask(), QStringLiteral("Beta"));
    QCoreApplication::processEvents();
    EXPECT_EQ(VelmoraAppDelegate::nameOfCurrentTask(), QStringLiteral("Beta"));
}

} // namespace
