/*
 * Shows the library as a tree and takes over mouse, key and drag handling where Qt's defaults do
 * not fit: a click on a checkbox leaves the selection alone, and drops land between rows.
 * startDrag() begins a drag, dropTargetAt() turns each pointer position into a folder and child
 * index for the model to validate, and dropEvent() passes such a target to acceptDrop(). Moves and
 * reloads reset the model, so expanded and selected nodes are saved as pointers before and mapped
 * to fresh indexes after. The view registers as the library's outline when shown and withdraws
 * when hidden.
 */
#include "QVTaskOutlineView.h"

#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTaskOutlineModel.h"
#include "QVTreeNode.h"
#include "ZRNotifier.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace {
bool isFolder(const QVTreeNode* node)
{
    return node && node->representedObject()->isContainer();
}

// Searches the tree by address; the node looked for is not read, so its pointer may be stale.
bool containsNode(const QVTreeNode* tree, const QVTreeNode* node)
{
    if (tree == node)
        return true;
    for (const QVTreeNode* child : tree->childNodes()) {
        if (containsNode(child, node))
            return true;
    }
    return false;
}
} // namespace

QVTaskOutlineView::QVTaskOutlineView(QVTaskLibrary& library, QWidget* parent)
    : QTreeView(parent), _library(library), _model(new QVTaskOutlineModel(library, this))
{
    setModel(_model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setExpandsOnDoubleClick(false); // a double click renames a folder
    setAllColumnsShowFocus(true);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);

    setDragEnabled(true);
    setAcceptDrops(true);
    // Qt's indicator is a thin line that also offers the middle of a row, which the drop
    // rules refuse: the outline draws its own, between rows only.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);

    QHeaderView* columns = header();
    columns->setStretchLastSection(false);
    // The header has sections only once a model is set, so the resize modes must come after
    // setModel().
    columns->setSectionResizeMode(QVTaskOutlineModel::NameColumn, QHeaderView::Stretch);
    columns->setSectionResizeMode(QVTaskOutlineModel::IsEnabledColumn,
                                  QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(QVTaskOutlineModel::TimeColumn, QHeaderView::ResizeToContents);
    columns->setSectionsMovable(false);

    _folderOpenTimer.setSingleShot(true);
    _folderOpenTimer.setInterval(folderOpenDelay);
    connect(&_folderOpenTimer, &QTimer::timeout, this, [this] {
        // Checked when the timer fires, as the drag may have ended during the delay; the
        // remembered index is persistent and turns invalid if the model resets meanwhile.
        if (state() == QAbstractItemView::DraggingState && _restingFolder.isValid())
            expand(_restingFolder);
    });
    // The current project may have changed: its mark and its time move with it.
    connect(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::taskListUpdated, viewport(),
            qOverload<>(&QWidget::update));

    // A reset makes the tree view forget its spanned rows, so they are set again. This connection
    // is made after setModel(), so the view's own reset handling has run by then.
    connect(_model, &QAbstractItemModel::modelReset, this, [this] { _applyGroupRows(); });
    connect(_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent) { _applyGroupRows(parent); });
    // The model was filled before the connections above existed, so the first rows need a pass of
    // their own.
    _applyGroupRows();
}

QVTaskOutlineView::~QVTaskOutlineView()
{
    // Another outline may have registered since, and its entry must stay. The library has to
    // outlive the view, because it is still asked here.
    if (_library.outline() == this)
        _library.setOutline(nullptr);
}

QList<QVTreeNode*> QVTaskOutlineView::selectedNodes() const
{
    QList<QVTreeNode*> nodes;
    if (!selectionModel())
        return nodes;
    // selectedRows() reports a row only when all its columns are selected, which selecting by rows
    // ensures.
    for (const QModelIndex& index : selectionModel()->selectedRows(QVTaskOutlineModel::NameColumn))
        nodes.append(_model->nodeForIndex(index));
    // The selection model lists rows in no order to rely on; callers get them from top to bottom.
    std::sort(nodes.begin(), nodes.end(), [](const QVTreeNode* a, const QVTreeNode* b) {
        return a->indexPath() < b->indexPath();
    });
    return nodes;
}

void QVTaskOutlineView::deselectAll()
{
    clearSelection();
}

// Reloads the model and carries over what the user had open and selected. Both lists are taken
// before the reset, which clears them in the view.
void QVTaskOutlineView::reloadData()
{
    const QList<QVTreeNode*> expanded = _expandedNodes();
    const QList<QVTreeNode*> selected = selectedNodes();
    _model->reload();
    _restoreExpanded(expanded);
    QList<QVTreeNode*> stillThere;
    for (QVTreeNode* node : selected) {
        // The test by address comes before setSelectedItems(), which would read the node.
        if (_isInLibrary(node))
            stillThere.append(node);
    }
    setSelectedItems(stillThere);
}

void QVTaskOutlineView::expandNode(QVTreeNode* node)
{
    const QModelIndex index = _model->indexForNode(node);
    if (!index.isValid())
        return;
    // Opening the node alone would leave it hidden inside a closed ancestor.
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        expand(above);
    expand(index);
}

bool QVTaskOutlineView::selectAndEdit(QVTreeNode* node)
{
    const QModelIndex index = _model->indexForNode(node);
    if (!index.isValid())
        return false;
    // The ancestors are opened first, because an editor needs a row that is laid out.
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        expand(above);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
    // The model makes only folder names editable. A project is selected and scrolled to, and the
    // result is still true.
    if (isFolder(node))
        edit(index);
    return true;
}

void QVTaskOutlineView::setSelectedItems(const QList<QVTreeNode*>& items)
{
    QItemSelection selection;
    for (QVTreeNode* item : items) {
        // The range runs from the name column to the last one; with fewer columns selectedRows(),
        // and so selectedNodes(), would miss the row. Items without an index are passed over.
        const QModelIndex index = _model->indexForNode(item);
        if (index.isValid())
            selection.select(index, index.siblingAtColumn(QVTaskOutlineModel::ColumnCount - 1));
    }
    // An empty list clears the selection. The current index, which F2 acts on, is not moved.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

bool QVTaskOutlineView::isNodeExpanded(const QVTreeNode* node) const
{
    return isExpanded(_model->indexForNode(node));
}

// Writes each expanded folder as its row numbers from the top level down, joined by slashes. The
// paths are positions, not names, so they fit only a tree whose rows have kept their order.
QStringList QVTaskOutlineView::expandedFolderPaths() const
{
    QStringList paths;
    for (const QVTreeNode* node : _expandedNodes()) {
        QStringList rows;
        for (int row : node->indexPath())
            rows.append(QString::number(row));
        paths.append(rows.join(QLatin1Char('/')));
    }
    return paths;
}

void QVTaskOutlineView::expandFolderPaths(const QStringList& paths)
{
    for (const QString& path : paths) {
        QModelIndex index;
        bool found = !path.isEmpty();
        // For "0/2" the first step finds row 0 of the top level, as the index is still invalid,
        // and the second finds row 2 below it. A part that is no number or has no row drops this
        // path; the others go on.
        for (const QString& row : path.split(QLatin1Char('/'))) {
            bool number = false;
            const int at = row.toInt(&number);
            index =
                number ? _model->index(at, QVTaskOutlineModel::NameColumn, index) : QModelIndex();
            if (!index.isValid()) {
                found = false;
                break;
            }
        }
        // Ancestors are not opened here, so a folder can be marked as expanded inside a closed
        // one, just as _expandedNodes() reports it.
        if (found && isFolder(_model->nodeForIndex(index)))
            expand(index);
    }
}

// Translates a pointer position into a gap between rows. The child index is never -1, so the
// model's refusal of drops onto a row does not come up here; a null item means the top level.
QVTaskOutlineView::DropTarget QVTaskOutlineView::dropTargetAt(const QPoint& viewportPos) const
{
    QVTreeNode* root = _model->rootNode();
    // The pointer may be over any column, but nodes, expansion and children are looked up through
    // the name column.
    const QModelIndex index = indexAt(viewportPos).siblingAtColumn(QVTaskOutlineModel::NameColumn);
    if (!index.isValid())
        return {nullptr, root->childCount()}; // below the last row: the end of the top level

    // The whole row is a target: its upper half drops above it, its lower half below it.
    auto itemFor = [root](QVTreeNode* node) { return node == root ? nullptr : node; };
    QVTreeNode* node = _model->nodeForIndex(index);
    QVTreeNode* parentNode = node->parentNode();
    if (viewportPos.y() < visualRect(index).center().y())
        return {itemFor(parentNode), index.row()};
    // Right below an open folder's own row is the top of its contents.
    if (isFolder(node) && isExpanded(index))
        return {node, 0};
    // On row 2 the upper half gave child index 2; the lower half gives 3, the gap below it.
    return {itemFor(parentNode), index.row() + 1};
}

// Finds where to draw the drop line. It makes the same choices as dropTargetAt(), and the two must
// change together, or the line would show a different place from the one the drop uses.
QLine QVTaskOutlineView::_lineFor(const QPoint& viewportPos) const
{
    QModelIndex index = indexAt(viewportPos).siblingAtColumn(QVTaskOutlineModel::NameColumn);
    int y = 0;
    int depth = 0;
    if (!index.isValid()) {
        // Under the last row shown, at the top level.
        QModelIndex last = _model->index(_model->rowCount() - 1, 0);
        // Walks down to the lowest row on show: the last top-level row, then the last child of
        // each open folder. Without any row the line goes to the top edge.
        while (last.isValid() && isExpanded(last) && _model->rowCount(last) > 0)
            last = _model->index(_model->rowCount(last) - 1, 0, last);
        y = last.isValid() ? visualRect(last).bottom() + 1 : 0;
    } else {
        const QRect row = visualRect(index);
        depth = _depth(index);
        if (viewportPos.y() < row.center().y()) {
            y = row.top();
        } else {
            y = row.bottom() + 1;
            // The drop goes into the open folder, so the line is indented like its children.
            if (isFolder(_model->nodeForIndex(index)) && isExpanded(index))
                ++depth;
        }
    }
    // With an indentation of 20, a depth of 1 and a decorated root, the line starts at 40, less
    // the horizontal scroll; the maximum below keeps it from starting left of the viewport.
    const int x = indentation() * (depth + (rootIsDecorated() ? 1 : 0)) - horizontalOffset();
    return QLine(std::max(x, 0), y, viewport()->width() - 1, y);
}

int QVTaskOutlineView::_depth(const QModelIndex& index) const
{
    int depth = 0;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        ++depth;
    return depth;
}

// Carries out a drop and brings back the view's state. Moved nodes change their place but stay the
// same objects, so the pointers saved before the move find their new rows.
bool QVTaskOutlineView::acceptDrop(const QMimeData* data, bool fromThisOutline, QVTreeNode* item,
                                   int childIndex)
{
    const QList<QVTreeNode*> remembered = selectedNodes();
    const QList<QVTreeNode*> expanded = _expandedNodes();
    if (!_model->moveDraggedNodes(data, fromThisOutline, item, childIndex))
        return false;
    _restoreExpanded(expanded);
    // The target is opened so that the moved rows can be seen. At the top level there is nothing
    // to open.
    if (item)
        expandNode(item);
    setSelectedItems(remembered);
    // Posted last, so that listeners find the expansion and selection already restored.
    velmora::ZRNotifier::post(QLatin1String(velmora::ZRTaskListUpdated));
    return true;
}

// Works out where the style puts the checkbox in a cell. The rectangle is empty for folders and
// for the other columns, and an empty one contains no point, so the mouse handlers need no further
// test.
QRect QVTaskOutlineView::checkboxRect(const QModelIndex& index) const
{
    if (!index.isValid() || !(_model->flags(index) & Qt::ItemIsUserCheckable))
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.index = index;
    // The style reserves room for the indicator only when this feature is set.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void QVTaskOutlineView::showEvent(QShowEvent* event)
{
    // Registering comes with a full reload, as the library may have changed while the view was
    // hidden.
    _library.setOutline(this);
    reloadData();
    QTreeView::showEvent(event);
}

void QVTaskOutlineView::hideEvent(QHideEvent* event)
{
    // If another outline has registered in the meantime, its entry is left alone.
    if (_library.outline() == this)
        _library.setOutline(nullptr);
    QTreeView::hideEvent(event);
}

void QVTaskOutlineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // The press only remembers the checkbox; the release decides whether it toggles.
    if (event->button() == Qt::LeftButton && checkboxRect(index).contains(pos)) {
        // The checkbox acts on its own: the row's selection stays as it is.
        _pressedCheckbox = index;
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void QVTaskOutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (_pressedCheckbox.isValid()) {
        const QModelIndex index = _pressedCheckbox;
        // Cleared whether or not the box toggles, so the next release is handled normally. The
        // plain copy above keeps the index for the lines below.
        _pressedCheckbox = QPersistentModelIndex();
        // Letting go outside the box cancels the click.
        if (checkboxRect(index).contains(event->position().toPoint())) {
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            _model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        // The base class did not see the press, so it is not given the release either.
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void QVTaskOutlineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Qt delivers the second press of a quick pair here instead of to mousePressEvent(), so the
    // checkbox has to be remembered in both.
    if (event->button() == Qt::LeftButton && checkboxRect(index).contains(pos)) {
        _pressedCheckbox = index; // a second click on the checkbox toggles it again
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid())
        emit rowDoubleClicked(index);
}

// The base handler is not called, so the dragging state is set here; the folder timer tests it
// before it opens a folder.
void QVTaskOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drag is welcome here; where it may land is decided row by row.
    setState(QAbstractItemView::DraggingState);
    event->accept();
}

void QVTaskOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class also accepts or ignores the event by its own rules; _handleDrag() runs
    // afterwards and has the last word.
    QTreeView::dragMoveEvent(event); // scrolls near the edges
    const QPoint pos = event->position().toPoint();
    const QLine line = _handleDrag(event) ? _lineFor(pos) : QLine();
    // Repaints only when the line moves. A refused place gives a null line, which wipes the old
    // one.
    if (line != _dropLine) {
        _dropLine = line;
        viewport()->update();
    }
    _restOnFolder(indexAt(pos));
}

void QVTaskOutlineView::dragLeaveEvent(QDragLeaveEvent* event)
{
    _endDrag();
    QTreeView::dragLeaveEvent(event);
}

// Starts the delay after which a closed folder opens under a resting pointer. Leaving for a
// project, an open folder or empty space cancels it.
void QVTaskOutlineView::_restOnFolder(const QModelIndex& index)
{
    const QModelIndex row = index.siblingAtColumn(QVTaskOutlineModel::NameColumn);
    if (!row.isValid() || !isFolder(_model->nodeForIndex(row)) || isExpanded(row)) {
        _folderOpenTimer.stop();
        _restingFolder = QPersistentModelIndex();
        return;
    }
    // Small movements within the row must not restart the delay, or the folder would open only
    // under a motionless pointer.
    if (_restingFolder == row && _folderOpenTimer.isActive())
        return; // still resting on it
    _restingFolder = row;
    _folderOpenTimer.start();
}

// Clears what a drag leaves behind, whether it left the view or was dropped.
void QVTaskOutlineView::_endDrag()
{
    _folderOpenTimer.stop();
    _restingFolder = QPersistentModelIndex();
    if (!_dropLine.isNull()) {
        _dropLine = QLine();
        viewport()->update();
    }
}

void QVTaskOutlineView::paintEvent(QPaintEvent* event)
{
    // The rows are painted first, so that the line lies on top of them.
    QTreeView::paintEvent(event);
    if (_dropLine.isNull())
        return;
    // A line in the highlight colour with a ring at its start, as the desktop's file
    // managers show the place between two rows.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = palette().color(QPalette::Highlight);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(palette().color(QPalette::Base));
    const int ring = 4;
    // The ring has a radius of 4 and the line begins 8 to the right: with a start at 40 the ring
    // spans 40 to 48 and the line goes on from 48, leaving the ring's inside free.
    painter.drawLine(_dropLine.p1() + QPoint(ring * 2, 0), _dropLine.p2());
    painter.drawEllipse(QPointF(_dropLine.x1() + ring, _dropLine.y1()), ring, ring);
}

void QVTaskOutlineView::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList rows;
    // The selection holds an index per column; keeping the name column gives each row once.
    for (const QModelIndex& index : selectedIndexes()) {
        if (index.column() == QVTaskOutlineModel::NameColumn &&
            (_model->flags(index) & Qt::ItemIsDragEnabled))
            rows.append(index);
    }
    if (rows.isEmpty())
        return;
    // This call fills the model's draggedNodes(), so it has to come before they are read.
    QMimeData* data = _model->mimeData(rows);
    const QList<QVTreeNode*> dragged = _model->draggedNodes();
    const QString label = dragged.size() == 1 ? dragged.first()->representedObject()->name()
                                              : QStringLiteral("%1 items").arg(dragged.size());

    // A small label beside the pointer rather than the rows themselves, which would
    // cover the line that shows where the drop lands.
    const QFontMetrics metrics = fontMetrics();
    // The text gets at most 300 pixels, with 8 on each side and 4 above and below; a longer label
    // is 316 wide and its text is elided to 300.
    const QSize size(std::min(metrics.horizontalAdvance(label), 300) + 16, metrics.height() + 8);
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels: at a ratio of 2, a label of 100 by 24 needs 200 by 48.
    // With the ratio set on it, the painting below keeps to logical units.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the drag.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 4, 4);
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(QRect(QPoint(0, 0), size).adjusted(8, 0, -8, 0), Qt::AlignVCenter,
                         metrics.elidedText(label, Qt::ElideRight, size.width() - 16));
    }
    // The drag takes over the mime data, and Qt disposes of the drag when it is done, so neither
    // is deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(pixmap);
    drag->setHotSpot(QPoint(-14, -10)); // below and to the right of the pointer
    // The drop itself moves the nodes; nothing is removed here afterwards.
    drag->exec(supportedActions, Qt::MoveAction);
}

void QVTaskOutlineView::keyPressEvent(QKeyEvent* event)
{
    // While a name is being edited, Delete and F2 must not act on the rows.
    if (!isEditing() && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Delete) {
            emit removeRequested();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_F2) {
            // The name is the one editable column, wherever the current cell lies. A folder is
            // edited in place; for a project a signal asks the receiver to do it. The key is
            // consumed even without a current row.
            const QModelIndex index =
                currentIndex().siblingAtColumn(QVTaskOutlineModel::NameColumn);
            if (index.isValid() && isFolder(_model->nodeForIndex(index)))
                edit(index);
            else if (index.isValid())
                emit editRequested();
            event->accept();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

// Judges the place under the pointer and answers the drag event; the result tells dragMoveEvent()
// whether to show a line.
bool QVTaskOutlineView::_handleDrag(QDragMoveEvent* event)
{
    const DropTarget target = dropTargetAt(event->position().toPoint());
    const Qt::DropAction action = _model->validateDrop(event->mimeData(), event->source() == this,
                                                       target.item, target.childIndex);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return false;
    }
    // The action is set only if the drag's source offers it; otherwise the one Qt proposed stands.
    if (event->possibleActions() & action)
        event->setDropAction(action);
    event->accept();
    return true;
}

void QVTaskOutlineView::dropEvent(QDropEvent* event)
{
    // Worked out afresh from the point of release, not taken from the last move event.
    const DropTarget target = dropTargetAt(event->position().toPoint());
    // The model keeps no removeRows(), so the drag's source side removes nothing after a
    // move: the move is done here, whole.
    if (acceptDrop(event->mimeData(), event->source() == this, target.item, target.childIndex)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    // The base handler is not called, so scrolling, the dragging state and the line are ended
    // here, for a refused drop too.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    _endDrag();
    viewport()->update();
}

// Lets each folder's name span the whole row and gives projects their separate columns. It goes
// through closed folders as well, so their contents are ready when they open.
void QVTaskOutlineView::_applyGroupRows(const QModelIndex& parent)
{
    for (int row = 0; row < _model->rowCount(parent); ++row) {
        const QModelIndex index = _model->index(row, QVTaskOutlineModel::NameColumn, parent);
        if (isFolder(_model->nodeForIndex(index))) {
            setFirstColumnSpanned(row, parent, true);
            _applyGroupRows(index);
        } else {
            // Set explicitly, to clear a span the row may still have.
            setFirstColumnSpanned(row, parent, false);
        }
    }
}

QList<QVTreeNode*> QVTaskOutlineView::_expandedNodes() const
{
    QList<QVTreeNode*> nodes;
    std::function<void(QVTreeNode*)> visit = [&](QVTreeNode* node) {
        for (QVTreeNode* child : node->childNodes()) {
            if (!isFolder(child))
                continue;
            if (isExpanded(_model->indexForNode(child)))
                nodes.append(child);
            // Closed folders are searched too: an open folder inside a closed one keeps its state.
            visit(child);
        }
    };
    visit(_model->rootNode());
    return nodes;
}

void QVTaskOutlineView::_restoreExpanded(const QList<QVTreeNode*>& nodes)
{
    // Compared by address only: a node that left the library is never touched.
    std::function<void(QVTreeNode*)> visit = [&](QVTreeNode* node) {
        for (QVTreeNode* child : node->childNodes()) {
            if (!isFolder(child))
                continue;
            if (nodes.contains(child))
                expand(_model->indexForNode(child));
            // Goes on below folders that stay closed, for the same nested case as in
            // _expandedNodes().
            visit(child);
        }
    };
    visit(_model->rootNode());
}

bool QVTaskOutlineView::_isInLibrary(const QVTreeNode* node) const
{
    return containsNode(_model->rootNode(), node);
}
