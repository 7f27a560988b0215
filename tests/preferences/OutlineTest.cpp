/*
 * Drives the project outline of the preferences through its model, view and library, checking
 * where new, dropped, renamed and removed items end up and what the rows show. Unless a test
 * writes its own library, it starts with Alpha, Beta and the folder Clients, which holds Gamma,
 * Delta and the folder Archive with Old in it. Nodes are found by path, such as "Clients/Gamma". A
 * drop takes up to three steps: dragRows() makes the model note the dragged nodes, validateDrop()
 * judges a place, and acceptDrop() moves the nodes. Tables whose cases change the library set the
 * fixture up anew for each case.
 */
#include "PreferencesFixture.h"

#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTaskOutlineModel.h"
#include "QVTaskOutlineView.h"
#include "QVTreeNode.h"
#include "ZRHeartbeat.h"
#include "ZRNotifier.h"
#include "ZRPreferencesWindow.h"
#include "ZRProjectEditor.h"
#include "ZRProjectPreferencesPane.h"
#include "ZRProjectSheet.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// Bare names without their folders, in the order of the list, so a comparison checks the order
// too.
QStringList names(const QList<QVTreeNode*>& nodes)
{
    QStringList result;
    for (const QVTreeNode* node : nodes)
        result.append(node->representedObject()->name());
    return result;
}

class OutlineTest : public PreferencesFixture
{
protected:
    QVTaskOutlineModel& model() { return *outline().outlineModel(); }
    ZRProjectPreferencesPane& pane() { return *window().projectPreferences(); }

    // Starts a drag of these rows, as the outline does when the mouse drags them.
    std::unique_ptr<QMimeData> dragRows(const QStringList& paths)
    {
        // Keeps the order of the paths, so a test can hand the model a selection order that
        // differs from the row order.
        QModelIndexList indexes;
        for (const QString& path : paths)
            indexes.append(model().indexForNode(node(path)));
        return std::unique_ptr<QMimeData>(model().mimeData(indexes));
    }

    // A folder "Block" at the top holding A, B, C and D.
    void useBlockLibrary()
    {
        // "Top" stays outside the folder, so that rows can be dropped into the block from
        // elsewhere and out of it beside another item.
        writeLibrary({folderItem("Block", {projectItem("A", 1), projectItem("B", 2),
                                           projectItem("C", 3), projectItem("D", 4)}),
                      projectItem("Top", 5)},
                     "Top");
    }
};

// A selected project puts the new one right behind itself, in its own folder; a selected folder
// takes it as its first child. With Alpha and Clients/Delta selected, Delta is the last: it stands
// at 1 in Clients, so the new project goes to 2, before Archive.
TEST_F(OutlineTest, NewItemsGoAfterTheSelectedProjectOrFirstIntoTheSelectedFolder)
{
    const struct
    {
        const char* label;
        QStringList selection;
        const char* folder; // where the new project lands
        QStringList expected;
    } cases[] = {
        {"nothing selected", {}, "", {"New Task", "Alpha", "Beta", "Clients"}},
        {"a project at the top", {"Beta"}, "", {"Alpha", "Beta", "New Task", "Clients"}},
        {"a folder", {"Clients"}, "Clients", {"New Task", "Gamma", "Delta", "Archive"}},
        {"a project in a folder",
         {"Clients/Gamma"},
         "Clients",
         {"Gamma", "New Task", "Delta", "Archive"}},
        {"several: after the last",
         {"Alpha", "Clients/Delta"},
         "Clients",
         {"Gamma", "Delta", "New Task", "Archive"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The project added by the case before would otherwise still be in the lists and take the
        // name "New Task".
        TearDown();
        SetUp();
        select(c.selection);
        pane().addLeaf();
        EXPECT_EQ(childNames(c.folder), c.expected);
        // The new project is selected alone, with its time at zero.
        EXPECT_EQ(names(outline().selectedNodes()), QStringList{"New Task"});
        // The lookup by name alone works because the library was set up anew and holds one "New
        // Task".
        EXPECT_EQ(QVTaskLibrary::sharedLibrary().nodeDataForTaskName("New Task")->seconds(), 0u);
    }
}

TEST_F(OutlineTest, ANewFolderIsNamedNewFolderAndOpensForItsName)
{
    pane().addContainer();
    // Nothing was selected, so the folder goes first at the top level, as a new project would.
    EXPECT_EQ(childNames(), (QStringList{"New Folder", "Alpha", "Beta", "Clients"}));
    EXPECT_TRUE(node("New Folder")->representedObject()->isContainer());
    EXPECT_TRUE(outline().isEditing());
    // The new folder is selected, so the next one goes into it, with the same name.
    pane().addContainer();
    // Folders may share a name, whereas a second project would have become "New Task 1".
    EXPECT_EQ(childNames("New Folder"), QStringList{"New Folder"});
}

// The bare name is tried first, then the numbers from 1 up, and the first gap is taken: with "New
// Task" and "New Task 2" in use, the result is "New Task 1".
TEST_F(OutlineTest, ANewProjectTakesTheFirstFreeNewTaskName)
{
    const struct
    {
        QVariantList items;
        const char* expected;
    } cases[] = {
        {{projectItem("Work", 0)}, "New Task"},
        {{projectItem("New Task", 0)}, "New Task 1"},
        {{projectItem("New Task", 0), projectItem("New Task 1", 0)}, "New Task 2"},
        {{projectItem("New Task 1", 0)}, "New Task"},
        {{projectItem("New Task", 0), projectItem("New Task 2", 0)}, "New Task 1"},
        // Names below folders count; a folder's own name does not.
        {{folderItem("F", {projectItem("New Task", 0)})}, "New Task 1"},
        {{folderItem("New Task", {})}, "New Task"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Starts each case without the project that the last one added, before its own library is
        // written.
        TearDown();
        SetUp();
        writeLibrary(c.items, QString());
        pane().addLeaf();
        EXPECT_EQ(names(outline().selectedNodes()), QStringList{c.expected});
    }
}

// Asks about places while a drag is under way. A folder must not land in itself or at any depth
// below itself, even when it is dragged along with other rows.
TEST_F(OutlineTest, DropsOntoARowOrIntoTheDraggedFolderAreRefused)
{
    const struct
    {
        const char* label;
        QStringList dragged;
        const char* target; // "" the top level
        // -1 means onto the target's row itself; from 0 up it is a place among the target's
        // children.
        int childIndex;
        bool fromThisOutline;
        // False stands for data of some other kind, without the model's own type.
        bool withType;
        Qt::DropAction expected;
    } cases[] = {
        {"onto a folder's row", {"Beta"}, "Clients", -1, true, true, Qt::IgnoreAction},
        {"onto a project's row", {"Beta"}, "Alpha", -1, true, true, Qt::IgnoreAction},
        {"a folder into itself", {"Clients"}, "Clients", 0, true, true, Qt::IgnoreAction},
        {"a folder into its subfolder",
         {"Clients"},
         "Clients/Archive",
         0,
         true,
         true,
         Qt::IgnoreAction},
        {"with the folder among others",
         {"Alpha", "Clients"},
         "Clients/Archive",
         1,
         true,
         true,
         Qt::IgnoreAction},
        {"into another folder", {"Beta"}, "Clients", 1, true, true, Qt::MoveAction},
        {"to the top level", {"Clients/Gamma"}, "", 0, true, true, Qt::MoveAction},
        // Let through here, refused on landing.
        {"from elsewhere", {"Clients"}, "Clients/Archive", 0, false, true, Qt::MoveAction},
        {"without library nodes", {"Clients"}, "Clients/Archive", 0, true, false, Qt::MoveAction},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one library, since nothing is dropped here; this call replaces the nodes
        // noted for the case before.
        std::unique_ptr<QMimeData> data = dragRows(c.dragged);
        if (!c.withType)
            data = std::make_unique<QMimeData>();
        // A null target stands for the top level.
        QVTreeNode* target = *c.target ? node(c.target) : nullptr;
        EXPECT_EQ(model().validateDrop(data.get(), c.fromThisOutline, target, c.childIndex),
                  c.expected);
    }
}

// Rows from different folders land side by side, in row order and not in the order they were
// given: "Top" and "Block/D" dropped at 1 give A, D, Top, B, C.
TEST_F(OutlineTest, DroppedRowsLandAsOneBlockInTheirDraggedOrder)
{
    useBlockLibrary();
    const struct
    {
        const char* label;
        QStringList dragged;
        const char* target;
        // Counted before the rows are taken out. Dropping A and B at 4 first removes two rows
        // above that point, so the block lands at 2, behind C and D.
        int childIndex;
        QStringList expectedBlock;
        QStringList expectedTop;
    } cases[] = {
        {"first two to the end",
         {"Block/A", "Block/B"},
         "Block",
         4,
         {"C", "D", "A", "B"},
         {"Block", "Top"}},
        {"last two to the top",
         {"Block/C", "Block/D"},
         "Block",
         0,
         {"C", "D", "A", "B"},
         {"Block", "Top"}},
        // Taken out from above, the drop point moves up by one: A lands right before D.
        {"one down within its folder",
         {"Block/A"},
         "Block",
         3,
         {"B", "C", "A", "D"},
         {"Block", "Top"}},
        {"one up within its folder",
         {"Block/D"},
         "Block",
         1,
         {"A", "D", "B", "C"},
         {"Block", "Top"}},
        {"from elsewhere into the folder",
         {"Top", "Block/D"},
         "Block",
         1,
         {"A", "D", "Top", "B", "C"},
         {"Block"}},
        {"out of the folder to the top",
         {"Block/B", "Block/C"},
         "",
         0,
         {"A", "D"},
         {"B", "C", "Block", "Top"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case moves rows, so the next one needs the folder back in its first order.
        TearDown();
        SetUp();
        useBlockLibrary();
        std::unique_ptr<QMimeData> data = dragRows(c.dragged);
        QVTreeNode* target = *c.target ? node(c.target) : nullptr;
        EXPECT_TRUE(outline().acceptDrop(data.get(), true, target, c.childIndex));
        EXPECT_EQ(childNames("Block"), c.expectedBlock);
        // The top level is checked as well, so that a row which was copied rather than moved would
        // show up.
        EXPECT_EQ(childNames(), c.expectedTop);
    }
}

// Alpha stands above the children of Clients, and Gamma above Delta, so the selection Delta,
// Alpha, Gamma is dragged as Alpha, Gamma, Delta.
TEST_F(OutlineTest, TheDraggedOrderIsTheRowOrderWhateverTheSelectionOrder)
{
    std::unique_ptr<QMimeData> data = dragRows({"Clients/Delta", "Alpha", "Clients/Gamma"});
    EXPECT_EQ(names(model().draggedNodes()), (QStringList{"Alpha", "Gamma", "Delta"}));
    // Place 1 is behind Old. The rows come from above the target in the outline but not from
    // Archive itself, so the place does not shift.
    EXPECT_TRUE(outline().acceptDrop(data.get(), true, node("Clients/Archive"), 1));
    EXPECT_EQ(childNames("Clients/Archive"), (QStringList{"Old", "Alpha", "Gamma", "Delta"}));
}

// Landing has to check for itself, because validateDrop() lets drags from elsewhere and data
// without library nodes through.
TEST_F(OutlineTest, ARefusedLandingChangesNothing)
{
    const struct
    {
        const char* label;
        QStringList dragged;
        const char* target;
        bool fromThisOutline;
        bool withType;
    } cases[] = {
        {"into a project", {"Beta"}, "Alpha", true, true},
        {"into the dragged folder", {"Clients"}, "Clients/Archive", true, true},
        {"from elsewhere", {"Beta"}, "Clients", false, true},
        {"without library nodes", {"Beta"}, "Clients", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<QMimeData> data = dragRows(c.dragged);
        if (!c.withType)
            data = std::make_unique<QMimeData>();
        // Made anew for each case, so its count covers this one drop.
        QSignalSpy updates(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::taskListUpdated);
        EXPECT_FALSE(outline().acceptDrop(data.get(), c.fromThisOutline, node(c.target), 0));
        // As the lists stay the same, the next case can go on with the same library.
        EXPECT_EQ(childNames(), (QStringList{"Alpha", "Beta", "Clients"}));
        EXPECT_EQ(childNames("Clients"), (QStringList{"Gamma", "Delta", "Archive"}));
        EXPECT_EQ(updates.count(), 0);
    }
}

TEST_F(OutlineTest, AfterADropTheSelectionIsBackAndTheTargetFolderOpen)
{
    select({"Beta", "Clients/Delta"});
    std::unique_ptr<QMimeData> data = dragRows({"Beta"});
    // Closes the folders after the selection opened or left them as they were, so that finding
    // them open below is the work of the drop.
    outline().collapseAll();
    QSignalSpy updates(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::taskListUpdated);

    ASSERT_TRUE(outline().acceptDrop(data.get(), true, node("Clients/Archive"), 0));

    EXPECT_EQ(childNames("Clients/Archive"), (QStringList{"Beta", "Old"}));
    // Beta was above Delta before. It now lies in Archive, which comes after Delta, so the row
    // order has turned round.
    EXPECT_EQ(names(outline().selectedNodes()), (QStringList{"Delta", "Beta"}));
    EXPECT_TRUE(outline().isNodeExpanded(node("Clients/Archive")));
    // The folder around the target has to be open too, or the dropped row would stay hidden.
    EXPECT_TRUE(outline().isNodeExpanded(node("Clients")));
    // One notice for the whole drop, though it takes a row out and puts it in again.
    EXPECT_EQ(updates.count(), 1);
}

TEST_F(OutlineTest, FoldersAreGroupRowsShowingOnlyTheirName)
{
    const QModelIndex clients = model().indexForNode(node("Clients"));
    const QModelIndex alpha = model().indexForNode(node("Alpha"));
    // A spanned first column covers the whole row, which is how a folder comes to look like a
    // group heading.
    EXPECT_TRUE(outline().isFirstColumnSpanned(clients.row(), clients.parent()));
    EXPECT_FALSE(outline().isFirstColumnSpanned(alpha.row(), alpha.parent()));
    EXPECT_EQ(clients.data().toString(), "Clients");
    // Without a valid check state Qt draws no checkbox, so a folder has nothing to tick.
    EXPECT_FALSE(clients.siblingAtColumn(QVTaskOutlineModel::IsEnabledColumn)
                     .data(Qt::CheckStateRole)
                     .isValid());
    // Alpha has 100 seconds, which is 1 minute and 40 seconds.
    EXPECT_EQ(alpha.siblingAtColumn(QVTaskOutlineModel::TimeColumn).data().toString(), "00:01:40");
    EXPECT_EQ(QVTaskOutlineModel::columnIdentifier(QVTaskOutlineModel::IsEnabledColumn),
              "QVIsEnabledColumn");
}

TEST_F(OutlineTest, ACheckboxClickTogglesTheProjectWithoutSelectingIt)
{
    select({"Beta"});
    QVTaskNodeData* alpha = node("Alpha")->representedObject();
    const QModelIndex box =
        model().indexForNode(node("Alpha"), QVTaskOutlineModel::IsEnabledColumn);
    const QPoint centre = outline().checkboxRect(box).center();
    // An empty rectangle would have no useful centre, and the clicks below would test nothing.
    ASSERT_FALSE(outline().checkboxRect(box).isEmpty());
    QSignalSpy updates(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::taskListUpdated);

    QTest::mouseClick(outline().viewport(), Qt::LeftButton, {}, centre);
    EXPECT_FALSE(alpha->isEnabled());
    // The stored flag is the reverse of the property: a project that is not enabled is stored with
    // isDisabled true.
    EXPECT_TRUE(alpha->setupDictionary().value("isDisabled").toBool());
    EXPECT_EQ(updates.count(), 1);
    // Beta was selected before the click on Alpha's box and has to stay so.
    EXPECT_EQ(names(outline().selectedNodes()), QStringList{"Beta"});

    QTest::mouseClick(outline().viewport(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(alpha->isEnabled());

    // A click elsewhere on the row selects it as usual.
    const QRect name = outline().visualRect(model().indexForNode(node("Alpha")));
    QTest::mouseClick(outline().viewport(), Qt::LeftButton, {}, name.center());
    EXPECT_EQ(names(outline().selectedNodes()), QStringList{"Alpha"});
    EXPECT_TRUE(alpha->isEnabled());
}

// The flags and setData() have to agree: a folder can be edited in place, while a project refuses
// a new name here even when setData() is called directly.
TEST_F(OutlineTest, OnlyAFoldersNameIsEditedInTheOutlineAndKeptAtOnce)
{
    const QModelIndex clients = model().indexForNode(node("Clients"));
    const QModelIndex alpha = model().indexForNode(node("Alpha"));
    EXPECT_TRUE(model().flags(clients) & Qt::ItemIsEditable);
    EXPECT_FALSE(model().flags(alpha) & Qt::ItemIsEditable);

    // No uniqueness test for folders.
    EXPECT_TRUE(model().setData(clients, "Archive"));
    // Reached by its place, the third at the top level, since the path "Clients" no longer leads
    // to it.
    EXPECT_EQ(node("")->childAt(2)->representedObject()->name(), "Archive");
    EXPECT_FALSE(model().setData(alpha, "Renamed"));
    // The folder took its new name at once and kept its place; Alpha kept its name.
    EXPECT_EQ(childNames(), (QStringList{"Alpha", "Beta", "Archive"}));
}

TEST_F(OutlineTest, DoubleClickingAFolderRenamesItInPlace)
{
    select({"Clients"});
    const QRect row = outline().visualRect(model().indexForNode(node("Clients")));
    QTest::mouseDClick(outline().viewport(), Qt::LeftButton, {}, row.center());
    // The name editor opens in the row itself, and the sheet, which is for projects, stays closed.
    EXPECT_TRUE(outline().isEditing());
    EXPECT_FALSE(sheet().isVisible());
}

TEST_F(OutlineTest, DoubleClickingAProjectOpensItInTheSheet)
{
    select({"Beta"});
    bool sheetShown = false;
    QString shownName;
    // Set up before the double click, because the sheet runs modally inside it. The values are
    // copied out while the sheet is open, and cancelPostSetup() closes it so that the double click
    // can return.
    whenModal([&] {
        sheetShown = sheet().isVisible();
        shownName = sheet().projectNameTextField()->text();
        editor().cancelPostSetup();
    });
    const QRect row = outline().visualRect(model().indexForNode(node("Beta")));
    QTest::mouseDClick(outline().viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(sheetShown);
    EXPECT_EQ(shownName, "Beta");
    EXPECT_FALSE(sheet().isVisible());
}

// Old lies inside Clients and is selected along with it, so the deletion has to cope with a node
// whose folder goes too.
TEST_F(OutlineTest, DeletingTheSelectionRemovesFoldersWithWhatTheyHold)
{
    select({"Clients", "Clients/Archive/Old", "Beta"});
    pane().deleteSelections();
    EXPECT_EQ(childNames(), QStringList{"Alpha"});
    EXPECT_TRUE(outline().selectedNodes().isEmpty());
}

// The library holds a plain pointer to the view while the project pane is shown, and null while
// another pane is.
TEST_F(OutlineTest, TheOutlineServesTheLibraryOnlyWhileShown)
{
    QVTaskOutlineView& view = outline();
    EXPECT_EQ(QVTaskLibrary::sharedLibrary().outline(), &view);
    window().selectGeneralPreferences();
    EXPECT_EQ(QVTaskLibrary::sharedLibrary().outline(), nullptr);
    window().selectProjectPreferences();
    EXPECT_EQ(QVTaskLibrary::sharedLibrary().outline(), &view);
}

} // namespace

namespace {

// Where a point of a row lies, as a fraction of the row's height from its top.
QPoint pointInRow(QVTaskOutlineView& view, const QModelIndex& index, double fraction)
{
    // The row has to be visible: for one inside a closed folder Qt gives an empty rectangle.
    const QRect row = view.visualRect(index);
    // The cast drops what is left over: in a row 25 pixels high, 0.7 gives 17.5 and so 17 pixels
    // from the top.
    return {row.left() + 40, row.top() + int(row.height() * fraction)};
}

// Sends drag events straight to the viewport. They are handled before sendEvent() returns, so a
// test can read the result at once. The events point to the data without owning it, so the test
// has to keep it alive for the whole drag.
class OutlineDragTest : public OutlineTest
{
protected:
    // A drag of these rows moving over the outline, as the desktop delivers it.
    void dragOver(const QPoint& point, QMimeData* data)
    {
        QDragMoveEvent move(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(outline().viewport(), &move);
    }
    void dragEnter(const QPoint& point, QMimeData* data)
    {
        // Qt passes drag moves on to the widget that took the enter event, so this has to come
        // before dragOver().
        QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(outline().viewport(), &enter);
    }
};

// Beta stands at 1, so its upper part means place 1 and its lower part place 2. For the folder
// Clients at 2, the lower half depends on its state: open, it means the first place inside;
// closed, it means 3, behind the folder.
TEST_F(OutlineDragTest, EveryPartOfARowDropsBetweenRowsNeverOntoIt)
{
    const struct
    {
        const char* label;
        const char* row;
        bool expanded; // Clients open
        double fraction;
        const char* expectedTarget; // "" the top level
        int expectedIndex;
    } cases[] = {
        {"top of a project", "Beta", true, 0.1, "", 1},
        {"middle of a project", "Beta", true, 0.5, "", 2},
        {"bottom of a project", "Beta", true, 0.9, "", 2},
        {"upper half of an open folder", "Clients", true, 0.3, "", 2},
        {"lower half of an open folder: its first place", "Clients", true, 0.7, "Clients", 0},
        {"lower half of a closed folder: after it", "Clients", false, 0.7, "", 3},
        {"a project inside a folder", "Clients/Delta", true, 0.8, "Clients", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The folders stay as the case before left them, so each case closes them first.
        outline().collapseAll();
        if (c.expanded)
            outline().expandNode(node("Clients"));
        const QModelIndex row = model().indexForNode(node(c.row));
        const QVTaskOutlineView::DropTarget target =
            outline().dropTargetAt(pointInRow(outline(), row, c.fraction));
        EXPECT_EQ(target.item, *c.expectedTarget ? node(c.expectedTarget) : nullptr);
        EXPECT_EQ(target.childIndex, c.expectedIndex);
    }
    // Under the last row: the end of the top level.
    const QPoint below(40, outline().viewport()->height() - 2);
    // Clients is still open from the last case, yet a point under its children belongs to the top
    // level, which has three items and so ends at 3.
    EXPECT_EQ(outline().dropTargetAt(below).item, nullptr);
    EXPECT_EQ(outline().dropTargetAt(below).childIndex, 3);
}

TEST_F(OutlineDragTest, ALineShowsWhereTheDragWouldLand)
{
    outline().collapseAll();
    std::unique_ptr<QMimeData> data = dragRows({"Alpha"});
    const QModelIndex clients = model().indexForNode(node("Clients"));
    const QRect clientsRow = outline().visualRect(clients);
    // The upper part of the row means a place before Clients, so the line is expected along the
    // row's top edge.
    const QPoint upper = pointInRow(outline(), clients, 0.3);
    dragEnter(upper, data.get());
    dragOver(upper, data.get());
    EXPECT_EQ(outline().dropIndicatorLine().y1(), clientsRow.top());
    EXPECT_GT(outline().dropIndicatorLine().dx(), clientsRow.width() / 2);

    // Drawn in the highlight colour, two pixels thick, across the row.
    const QImage shown = outline().viewport()->grab().toImage();
    const QColor highlight = outline().palette().color(QPalette::Highlight);
    const QPoint onLine(clientsRow.center().x(), clientsRow.top());
    EXPECT_EQ(shown.pixelColor(onLine).rgb(), highlight.rgb());

    // Leaving the outline has to take the line away, or it would stay on screen after the drag has
    // gone elsewhere.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(outline().viewport(), &leave);
    EXPECT_TRUE(outline().dropIndicatorLine().isNull());
}

TEST_F(OutlineDragTest, AClosedFolderOpensWhenADragRestsOnIt)
{
    outline().collapseAll();
    std::unique_ptr<QMimeData> data = dragRows({"Alpha"});
    // In the lower half, a closed folder still means the place behind it; the same point means
    // something else once the folder is open.
    const QPoint onClients = pointInRow(outline(), model().indexForNode(node("Clients")), 0.7);
    dragEnter(onClients, data.get());
    dragOver(onClients, data.get());
    // Passing over the folder is not enough: it is still closed right after the move.
    EXPECT_FALSE(outline().isNodeExpanded(node("Clients")));
    // Waiting runs the event loop, without which the folder could not open later by itself. The 10
    // seconds are an upper limit, not the expected time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outline().isNodeExpanded(node("Clients")); }, 10000));
    // Now the lower half of its row is its first place.
    dragOver(onClients, data.get());
    EXPECT_EQ(outline().dropTargetAt(onClients).item, node("Clients"));
    EXPECT_EQ(outline().dropTargetAt(onClients).childIndex, 0);
    QDragLeaveEvent leave;
    // Ends the drag while its data still exists.
    QCoreApplication::sendEvent(outline().viewport(), &leave);
}

TEST_F(OutlineTest, F2RenamesAndDeleteRemovesAfterTheQuestion)
{
    // F2 on a folder: its name in place.
    select({"Clients"});
    // Qt's views start editing at the current index, so the row is made current as well as
    // selected.
    outline().setCurrentIndex(model().indexForNode(node("Clients")));
    QTest::keyClick(&outline(), Qt::Key_F2);
    EXPECT_TRUE(outline().isEditing());
    QLineEdit* nameEditor = outline().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(nameEditor, nullptr);
    // Escape closes the editor without renaming, so the keys that follow go to the outline again.
    QTest::keyClick(nameEditor, Qt::Key_Escape);
    ASSERT_FALSE(outline().isEditing());

    // F2 on a project: the project sheet, its name ready to be typed over.
    select({"Beta"});
    outline().setCurrentIndex(model().indexForNode(node("Beta")));
    bool sheetShown = false;
    bool nameSelected = false;
    // Has to be ready before F2 is pressed, since the key press does not return until the sheet is
    // closed.
    whenModal([&] {
        sheetShown = sheet().isVisible();
        // Holds when the whole name is selected, so that typing replaces it.
        nameSelected = sheet().projectNameTextField()->selectedText() == "Beta";
        editor().cancelPostSetup();
    });
    QTest::keyClick(&outline(), Qt::Key_F2);
    EXPECT_TRUE(sheetShown);
    EXPECT_TRUE(nameSelected);

    // Delete: the usual question, and the project goes only on "Remove".
    alerts.answers = {{velmora::AlertResponse::Default, false}}; // "Cancel"
    QTest::keyClick(&outline(), Qt::Key_Delete);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, "Are you sure you want to remove the selected project?");
    // node() gives null for a path that leads nowhere, so this tells that Beta survived "Cancel",
    // as the last line tells that it went with "Remove".
    EXPECT_NE(node("Beta"), nullptr);
    alerts.answers = {{velmora::AlertResponse::Alternate, false}}; // "Remove"
    QTest::keyClick(&outline(), Qt::Key_Delete);
    EXPECT_EQ(node("Beta"), nullptr);
}

TEST_F(OutlineTest, TheCurrentProjectIsMarkedAndItsTimeFollowsTheClock)
{
    const QModelIndex alpha = model().indexForNode(node("Alpha")); // current, 100 s
    const QModelIndex beta = model().indexForNode(node("Beta"));
    EXPECT_TRUE(alpha.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(beta.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(alpha.data(Qt::ToolTipRole).toString(), "The current project");

    // The clock runs: the row follows it, tick by tick, though the record waits.
    QSignalSpy changes(&model(), &QAbstractItemModel::dataChanged);
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, far from the 100 in the record, so the row
    // shows which of the two it follows.
    ZRHeartbeat::setCurrentTime(3725);
    ASSERT_TRUE(ZRHeartbeat::start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changes.isEmpty(); }, 10000));
    const QModelIndex time = alpha.siblingAtColumn(QVTaskOutlineModel::TimeColumn);
    // The change is announced for the time cell of the current project, not for the whole row.
    EXPECT_EQ(changes.first().at(0).value<QModelIndex>(), time);
    // More than one tick may have passed by now. Comparing the texts works because the parts have
    // fixed widths with leading zeros.
    EXPECT_GE(time.data().toString(), QString("01:02:05"));
    // The record still has its old value while the row already shows the running time.
    EXPECT_EQ(node("Alpha")->representedObject()->seconds(), 100u);
    EXPECT_EQ(beta.siblingAtColumn(QVTaskOutlineModel::TimeColumn).data().toString(), "00:03:20");

    // Another project becomes current: the mark moves.
    controller->switchToTaskNamed("Beta");
    // The indexes taken at the start still serve, as switching projects moves no rows.
    EXPECT_FALSE(alpha.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(beta.data(Qt::FontRole).value<QFont>().bold());
}

} // namespace
