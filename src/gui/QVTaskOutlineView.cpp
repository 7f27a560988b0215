#include "QVTaskOutlineView.h"

#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTaskOutlineModel.h"
#include "QVTreeNode.h"
#include "ZRNotifier.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <functional>

namespace {
bool isFolder(const QVTreeNode* node)
{
    return node && node->representedObject()->isContainer();
}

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
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);

    QHeaderView* columns = header();
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(QVTaskOutlineModel::NameColumn, QHeaderView::Stretch);
    columns->setSectionResizeMode(QVTaskOutlineModel::IsEnabledColumn,
                                  QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(QVTaskOutlineModel::TimeColumn, QHeaderView::ResizeToContents);
    columns->setSectionsMovable(false);

    connect(_model, &QAbstractItemModel::modelReset, this, [this] { _applyGroupRows(); });
    connect(_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent) { _applyGroupRows(parent); });
    _applyGroupRows();
}

QVTaskOutlineView::~QVTaskOutlineView()
{
    if (_library.outline() == this)
        _library.setOutline(nullptr);
}

QList<QVTreeNode*> QVTaskOutlineView::selectedNodes() const
{
    QList<QVTreeNode*> nodes;
    if (!selectionModel())
        return nodes;
    for (const QModelIndex& index : selectionModel()->selectedRows(QVTaskOutlineModel::NameColumn))
        nodes.append(_model->nodeForIndex(index));
    std::sort(nodes.begin(), nodes.end(), [](const QVTreeNode* a, const QVTreeNode* b) {
        return a->indexPath() < b->indexPath();
    });
    return nodes;
}

void QVTaskOutlineView::deselectAll()
{
    clearSelection();
}

void QVTaskOutlineView::reloadData()
{
    const QList<QVTreeNode*> expanded = _expandedNodes();
    const QList<QVTreeNode*> selected = selectedNodes();
    _model->reload();
    _restoreExpanded(expanded);
    QList<QVTreeNode*> stillThere;
    for (QVTreeNode* node : selected) {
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
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        expand(above);
    expand(index);
}

bool QVTaskOutlineView::selectAndEdit(QVTreeNode* node)
{
    const QModelIndex index = _model->indexForNode(node);
    if (!index.isValid())
        return false;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        expand(above);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
    if (isFolder(node))
        edit(index);
    return true;
}

void QVTaskOutlineView::setSelectedItems(const QList<QVTreeNode*>& items)
{
    QItemSelection selection;
    for (QVTreeNode* item : items) {
        const QModelIndex index = _model->indexForNode(item);
        if (index.isValid())
            selection.select(index, index.siblingAtColumn(QVTaskOutlineModel::ColumnCount - 1));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

bool QVTaskOutlineView::isNodeExpanded(const QVTreeNode* node) const
{
    return isExpanded(_model->indexForNode(node));
}

QVTaskOutlineView::DropTarget QVTaskOutlineView::dropTargetAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos).siblingAtColumn(QVTaskOutlineModel::NameColumn);
    QVTreeNode* root = _model->rootNode();
    auto itemFor = [root](QVTreeNode* node) { return node == root ? nullptr : node; };
    if (!index.isValid() || dropIndicatorPosition() == QAbstractItemView::OnViewport)
        return {nullptr, root->childCount()}; // below the last row: the end of the top level

    QVTreeNode* node = _model->nodeForIndex(index);
    QVTreeNode* parentNode = node->parentNode();
    switch (dropIndicatorPosition()) {
    case QAbstractItemView::OnItem:
        return {node, -1};
    case QAbstractItemView::AboveItem:
        return {itemFor(parentNode), index.row()};
    case QAbstractItemView::BelowItem:
        // Right below an open folder's own row is the top of its contents.
        if (isFolder(node) && isExpanded(index))
            return {node, 0};
        return {itemFor(parentNode), index.row() + 1};
    default:
        return {nullptr, root->childCount()};
    }
}

bool QVTaskOutlineView::acceptDrop(const QMimeData* data, bool fromThisOutline, QVTreeNode* item,
                                   int childIndex)
{
    const QList<QVTreeNode*> remembered = selectedNodes();
    const QList<QVTreeNode*> expanded = _expandedNodes();
    if (!_model->moveDraggedNodes(data, fromThisOutline, item, childIndex))
        return false;
    _restoreExpanded(expanded);
    if (item)
        expandNode(item);
    setSelectedItems(remembered);
    velmora::ZRNotifier::post(QLatin1String(velmora::ZRTaskListUpdated));
    return true;
}

QRect QVTaskOutlineView::checkboxRect(const QModelIndex& index) const
{
    if (!index.isValid() || !(_model->flags(index) & Qt::ItemIsUserCheckable))
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.index = index;
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void QVTaskOutlineView::showEvent(QShowEvent* event)
{
    _library.setOutline(this);
    reloadData();
    QTreeView::showEvent(event);
}

void QVTaskOutlineView::hideEvent(QHideEvent* event)
{
    if (_library.outline() == this)
        _library.setOutline(nullptr);
    QTreeView::hideEvent(event);
}

void QVTaskOutlineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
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
        _pressedCheckbox = QPersistentModelIndex();
        if (checkboxRect(index).contains(event->position().toPoint())) {
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            _model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void QVTaskOutlineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && checkboxRect(index).contains(pos)) {
        _pressedCheckbox = index; // a second click on the checkbox toggles it again
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid())
        emit rowDoubleClicked(index);
}

void QVTaskOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drag is welcome here; where it may land is decided row by row.
    setState(QAbstractItemView::DraggingState);
    event->accept();
}

void QVTaskOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event); // places the drop indicator and scrolls
    _handleDrag(event);
}

bool QVTaskOutlineView::_handleDrag(QDragMoveEvent* event)
{
    const DropTarget target = dropTargetAt(event->position().toPoint());
    const Qt::DropAction action = _model->validateDrop(event->mimeData(), event->source() == this,
                                                       target.item, target.childIndex);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return false;
    }
    if (event->possibleActions() & action)
        event->setDropAction(action);
    event->accept();
    return true;
}

void QVTaskOutlineView::dropEvent(QDropEvent* event)
{
    const DropTarget target = dropTargetAt(event->position().toPoint());
    // The model keeps no removeRows(), so the drag's source side removes nothing after a
    // move: the move is done here, whole.
    if (acceptDrop(event->mimeData(), event->source() == this, target.item, target.childIndex)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
}

void QVTaskOutlineView::_applyGroupRows(const QModelIndex& parent)
{
    for (int row = 0; row < _model->rowCount(parent); ++row) {
        const QModelIndex index = _model->index(row, QVTaskOutlineModel::NameColumn, parent);
        if (isFolder(_model->nodeForIndex(index))) {
            setFirstColumnSpanned(row, parent, true);
            _applyGroupRows(index);
        } else {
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
            visit(child);
        }
    };
    visit(_model->rootNode());
}

bool QVTaskOutlineView::_isInLibrary(const QVTreeNode* node) const
{
    return containsNode(_model->rootNode(), node);
}
