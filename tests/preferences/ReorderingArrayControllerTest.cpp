/*
 * Checks how the array controller behind a table writes dragged rows into mime data and takes them
 * back on a drop. Most tests call its drag and drop methods directly: writeRowsWithIndexes fills
 * the data, validateDrop names the action and acceptDrop changes the rows. The last test sends
 * real drag events to the table instead. The fixture sets five rows, r0 to r4, before each test.
 */
#include "VelmoraTestEnvironment.h"

#include "QVIndexSet.h"
#include "QVReorderingArrayController.h"
#include "ZRNotifier.h"

#include <QApplication>
#include <QDateTime>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableView>

namespace {

// Without a link the "url" key is left out altogether, so such a row differs from one with an
// empty link.
QVariantMap row(const QString& name, const QString& url = QString())
{
    QVariantMap object{{"name", name}};
    if (!url.isEmpty())
        object.insert("url", url);
    return object;
}

class ReorderingArrayControllerTest : public VelmoraTestEnvironment
{
protected:
    void SetUp() override
    {
        VelmoraTestEnvironment::SetUp();
        controller.setContent({row("r0"), row("r1"), row("r2"), row("r3"), row("r4")});
        controller.setTableView(&table);
        table.resize(400, 300);
        table.show();
    }

    QStringList names() const
    {
        QStringList result;
        for (const QVariantMap& object : controller.arrangedObjects())
            result.append(object.value("name").toString());
        return result;
    }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : table.selectionModel()->selectedRows())
            rows.append(index.row());
        // Qt does not promise selected rows in ascending order, so they are sorted before they are
        // compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::unique_ptr<QMimeData> dragOf(const QVIndexSet& rows)
    {
        auto data = std::make_unique<QMimeData>();
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(controller.writeRowsWithIndexes(rows, data.get()));
        return data;
    }

    QVReorderingArrayController controller{{"name", "url"}};
    QTableView table;
};

TEST(IndexSet, CountsTheIndexesInARange)
{
    const QVIndexSet set{0, 1, 4, 7};
    const struct
    {
        // A range starts at location and stops before location + length: 0 and 3 cover 0 to 2,
        // which holds the indexes 0 and 1. A negative length counts nothing. In the last case
        // location + length does not fit in an int, and 1, 4 and 7 must still be counted.
        int location, length, expected;
    } cases[] = {
        {0, 3, 2},   {0, 0, 0}, {1, 4, 2},  {5, 2, 0},
        {0, 100, 4}, {7, 1, 1}, {4, -1, 0}, {1, INT_MAX, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.location << "+" << c.length);
        EXPECT_EQ(set.countOfIndexesInRange(c.location, c.length), c.expected);
    }
}

TEST_F(ReorderingArrayControllerTest, RowsMovedWithinTheTableLandAsOneBlockAboveTheDropRow)
{
    const struct
    {
        const char* label;
        QVIndexSet dragged;
        // Counted in the rows as they stand before the move. Dragged rows above it shift the
        // landing place up: rows 0 and 1 dropped at 3 land at 3 - 2 = 1. A drop at 99 is first
        // clamped to 5, so row 0 ends at 5 - 1 = 4.
        int dropRow;
        QStringList expected;
        QList<int> selected;
    } cases[] = {
        {"rows 0 and 1 to row 3", {0, 1}, 3, {"r2", "r0", "r1", "r3", "r4"}, {1, 2}},
        {"rows 3 and 4 to the top", {3, 4}, 0, {"r3", "r4", "r0", "r1", "r2"}, {0, 1}},
        {"scattered rows to the end", {0, 2, 4}, 5, {"r1", "r3", "r0", "r2", "r4"}, {2, 3, 4}},
        {"a row onto its own place", {2}, 2, {"r0", "r1", "r2", "r3", "r4"}, {2}},
        {"beyond the end is clamped", {0}, 99, {"r1", "r2", "r3", "r4", "r0"}, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The case before has reordered the rows, so each one starts again from r0 to r4.
        controller.setContent({row("r0"), row("r1"), row("r2"), row("r3"), row("r4")});
        QSignalSpy updates(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::taskListUpdated);
        std::unique_ptr<QMimeData> data = dragOf(c.dragged);
        EXPECT_EQ(controller.validateDrop(true, Qt::NoModifier), Qt::MoveAction);
        EXPECT_TRUE(controller.acceptDrop(data.get(), c.dropRow, true, Qt::NoModifier));
        EXPECT_EQ(names(), c.expected);
        EXPECT_EQ(selectedRows(), c.selected);
        // One drop sends one notice, however many rows it moves and even when the order stays the
        // same.
        EXPECT_EQ(updates.count(), 1);
    }
}

TEST_F(ReorderingArrayControllerTest, HoldingCtrlCopiesTheRowsInstead)
{
    std::unique_ptr<QMimeData> data = dragOf({0, 1});
    EXPECT_EQ(controller.validateDrop(true, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_TRUE(controller.acceptDrop(data.get(), 3, true, Qt::ControlModifier));
    EXPECT_EQ(names(), (QStringList{"r0", "r1", "r2", "r0", "r1", "r3", "r4"}));
    // The originals stay where they are, so nothing shifts: the copies land at the drop row
    // itself, 3, and are the rows selected.
    EXPECT_EQ(selectedRows(), (QList<int>{3, 4}));
}

TEST_F(ReorderingArrayControllerTest, RowsFromAnotherTableAreCopied)
{
    QVReorderingArrayController other({"name"});
    other.setContent({row("x0"), row("x1")});
    auto data = std::make_unique<QMimeData>();
    ASSERT_TRUE(other.writeRowsWithIndexes({1}, data.get()));
    // The first argument tells whether the drag began in this same table. From another table, rows
    // are copied even with no key held.
    EXPECT_EQ(controller.validateDrop(false, Qt::NoModifier), Qt::CopyAction);
    EXPECT_TRUE(controller.acceptDrop(data.get(), 1, false, Qt::NoModifier));
    EXPECT_EQ(names(), (QStringList{"r0", "x1", "r1", "r2", "r3", "r4"}));
}

TEST_F(ReorderingArrayControllerTest, ADroppedLinkBecomesANewRow)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl("https://example.org/a b")});
    // One second of slack lets a date stored in whole seconds pass the comparison below.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_TRUE(controller.acceptDrop(data.get(), 2, false, Qt::NoModifier));
    ASSERT_EQ(controller.arrangedObjects().size(), 6);
    const QVariantMap added = controller.arrangedObjects().at(2);
    // The link is stored in its encoded form, with the space as %20.
    EXPECT_EQ(added.value("url").toString(), "https://example.org/a%20b");
    EXPECT_GE(added.value("date").toDateTime(), before);
    EXPECT_EQ(selectedRows(), QList<int>{2});

    // Nothing usable: refused, nothing added.
    QMimeData empty;
    empty.setText("just words");
    EXPECT_FALSE(controller.acceptDrop(&empty, 0, false, Qt::NoModifier));
    EXPECT_EQ(controller.arrangedObjects().size(), 6);
}

TEST_F(ReorderingArrayControllerTest, ASingleRowWithALinkCarriesTheLinkToo)
{
    controller.setContent({row("site", "https://example.org/page"), row("plain")});
    QMimeData one;
    ASSERT_TRUE(controller.writeRowsWithIndexes({0}, &one));
    EXPECT_EQ(one.urls(), QList<QUrl>{QUrl("https://example.org/page")});
    EXPECT_TRUE(one.hasFormat(QVReorderingArrayController::movedRowsType));
    EXPECT_TRUE(one.hasFormat(QVReorderingArrayController::copiedRowsType));

    QMimeData two;
    ASSERT_TRUE(controller.writeRowsWithIndexes({0, 1}, &two));
    // Row 0 still has a link, but a drag of several rows carries none.
    EXPECT_FALSE(two.hasUrls());

    QMimeData outside;
    // The content has two rows, so index 7 matches nothing and the drag is refused.
    EXPECT_FALSE(controller.writeRowsWithIndexes({7}, &outside));
}

TEST_F(ReorderingArrayControllerTest, ALinkDroppedOnTheTableLandsAboveTheRowUnderIt)
{
    QMimeData data;
    data.setUrls({QUrl("https://example.org/dropped")});
    // Taken from the laid-out table, so the point really lies on row 3. The link goes in above it,
    // at index 3, and the old row moves down to 4.
    const QPoint onRow3 = table.visualRect(controller.index(3, 0)).center();
    // As the platform hands a drag over: it enters, moves, then drops as a copy.
    QDragEnterEvent enter(onRow3, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Item views receive drag and drop events through their viewport, so the events are sent there
    // and not to the table.
    QApplication::sendEvent(table.viewport(), &enter);
    QDragMoveEvent move(onRow3, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table.viewport(), &move);
    QDropEvent drop(onRow3, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::CopyAction);
    drop.ignore();
    QApplication::sendEvent(table.viewport(), &drop);
    ASSERT_EQ(controller.arrangedObjects().size(), 6);
    EXPECT_EQ(controller.arrangedObjects().at(3).value("url").toString(),
              "https://example.org/dropped");
}

} // namespace
