/*
 * Presents the library's node tree to Qt's item views; each index carries its QVTreeNode as
 * internal pointer, so nodes and indexes convert both ways without a table. The current project is
 * not stored: a provider function is asked when needed, and the mark, the bold name and the live
 * time follow from its answer. A drag leaves its nodes in _draggedNodes, validateDrop() judges a
 * place while the pointer moves, and moveDraggedNodes() checks again and moves them inside a model
 * reset. Indexes taken before such a reset are invalid afterwards; node pointers are what callers
 * keep across it.
 */
#include "QVTaskOutlineModel.h"

#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTreeNode.h"
#include "ZRHeartbeat.h"
#include "ZRNotifier.h"
#include "ZRTimeTransformer.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSet>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

const QString QVTaskOutlineModel::taskPboardType = QStringLiteral("QVTaskPboardType");

namespace {
// In column order.
const struct
{
    const char* identifier;
    const char* title;
} kColumns[QVTaskOutlineModel::ColumnCount] = {
    {"QVNameColumn", "Project"},
    {"QVIsEnabledColumn", "Enabled"},
    {"QVTimeColumn", "Time"},
};

bool isFolder(const QVTreeNode* node)
{
    return node && node->representedObject()->isContainer();
}

// Gathers a node and all its descendants, so that a remembered pointer can be looked up by address
// without being read.
void collectNodes(QVTreeNode* node, QSet<const QVTreeNode*>& into)
{
    into.insert(node);
    for (QVTreeNode* child : node->childNodes())
        collectNodes(child, into);
}

void postTaskListUpdated()
{
    velmora::ZRNotifier::post(QLatin1String(velmora::ZRTaskListUpdated));
}

// The mark of the current project: a dot; every other project
// gets an empty one of the same size, so that the names stand in one column.
QIcon projectMark(bool current)
{
    const int side = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    if (current) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The highlight colour where it stands out from the list, else the text's.
        const QPalette palette = QApplication::palette();
        const QColor highlight = palette.color(QPalette::Highlight);
        // Lightness runs from 0 to 255. On a white base (255) a highlight of 120 differs by 135
        // and is used; on a base of 80 it differs by 40, and the dot takes the text colour.
        const bool distinct =
            std::abs(highlight.lightness() - palette.color(QPalette::Base).lightness()) > 60;
        painter.setBrush(distinct ? highlight : palette.color(QPalette::Text));
        // The dot fills half the side and is centred: with a side of 16 it is 8 wide and starts at
        // 4.
        const qreal dot = side * 0.5;
        painter.drawEllipse(QRectF((side - dot) / 2, (side - dot) / 2, dot, dot));
    }
    return QIcon(pixmap);
}
} // namespace

QString QVTaskOutlineModel::columnIdentifier(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kColumns[column].identifier)
                                               : QString();
}

QVTaskOutlineModel::QVTaskOutlineModel(QVTaskLibrary& library, QObject* parent)
    : QAbstractItemModel(parent), _library(library)
{
    ZRHeartbeat::sharedHeartbeat().addVein(this);
}

void QVTaskOutlineModel::setCurrentTaskNameProvider(std::function<QString()> provider)
{
    _currentTaskName = std::move(provider);
}

QString QVTaskOutlineModel::currentTaskName() const
{
    return _currentTaskName ? _currentTaskName() : QString();
}

// Folders and the root are ruled out before the provider is asked, so a folder that shares the
// current project's name is not marked.
bool QVTaskOutlineModel::isCurrentTask(const QVTreeNode* node) const
{
    if (!node || node == rootNode() || node->representedObject()->isContainer())
        return false;
    const QString current = currentTaskName();
    // A null name means that there is no current project, which is not the same as an empty one.
    return !current.isNull() && node->representedObject()->name() == current;
}

// Announces a change of one cell, the current project's time. The text passed in is not used,
// because data() reads the clock itself. A name without a row gives an invalid index and no
// signal.
void QVTaskOutlineModel::heartbeat(const std::optional<QString>&)
{
    const QString current = currentTaskName();
    if (current.isNull())
        return;
    const QVTreeNode* node = _library.nodeForTaskName(current);
    const QModelIndex time = indexForNode(node, TimeColumn);
    if (time.isValid())
        emit dataChanged(time, time, {Qt::DisplayRole});
}

QVTreeNode* QVTaskOutlineModel::rootNode() const
{
    return _library.rootNode();
}

QVTreeNode* QVTaskOutlineModel::nodeForIndex(const QModelIndex& index) const
{
    // The root stands in for an index of another model too, since that index's internal pointer
    // could not be cast to a node.
    if (!index.isValid() || index.model() != this)
        return rootNode();
    return static_cast<QVTreeNode*>(index.internalPointer());
}

QModelIndex QVTaskOutlineModel::indexForNode(const QVTreeNode* node, int column) const
{
    // The root has no index of its own; the invalid index stands for it. That is how parent()
    // comes out invalid for top-level rows.
    if (!node || node == rootNode() || !node->parentNode())
        return {};
    const int row = node->parentNode()->indexOfChild(node);
    if (row < 0)
        return {};
    return createIndex(row, column, const_cast<QVTreeNode*>(node));
}

QModelIndex QVTaskOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= ColumnCount)
        return {};
    QVTreeNode* child = nodeForIndex(parent)->childAt(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex QVTaskOutlineModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // The parent index lies in the name column by default, which matches rowCount(): only that
    // column has children.
    return indexForNode(nodeForIndex(child)->parentNode());
}

int QVTaskOutlineModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention the children hang below the first column only; the other cells of a
    // folder's row report none.
    if (parent.isValid() && parent.column() != NameColumn)
        return 0;
    return nodeForIndex(parent)->childCount();
}

int QVTaskOutlineModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

bool QVTaskOutlineModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != NameColumn)
        return false;
    // For the invalid index this asks the root, so the top level shows rows only if the root is a
    // container.
    return isFolder(nodeForIndex(parent));
}

QVariant QVTaskOutlineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QVTaskNodeData* record = nodeForIndex(index)->representedObject();
    const bool folder = record->isContainer();

    if (folder) {
        // A group row: the name across the whole row, in bold.
        if (index.column() != NameColumn)
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return record->name();
        case Qt::FontRole: {
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        case Qt::DecorationRole:
            return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        default:
            return {};
        }
    }

    // This runs for each role of each project cell a view asks about, so the provider has to
    // answer quickly.
    const bool current = isCurrentTask(nodeForIndex(index));
    switch (index.column()) {
    case NameColumn:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return record->name();
        if (role == Qt::DecorationRole)
            return projectMark(current);
        if (role == Qt::FontRole && current) {
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        if (role == Qt::ToolTipRole && current)
            return QStringLiteral("The current project");
        break;
    case IsEnabledColumn:
        if (role == Qt::CheckStateRole)
            return record->isEnabled() ? Qt::Checked : Qt::Unchecked;
        break;
    case TimeColumn:
        // The record catches up with the clock only at fixed moments; the current
        // project shows the clock itself.
        if (role == Qt::DisplayRole)
            return current ? ZRTimeTransformer::stringFromSeconds(ZRHeartbeat::currentTime())
                           : record->time();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    default:
        break;
    }
    return {};
}

bool QVTaskOutlineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    QVTaskNodeData* record = nodeForIndex(index)->representedObject();
    bool changed = false;
    if (index.column() == NameColumn && role == Qt::EditRole) {
        // Only folders are renamed here (projects in the project sheet); folder names
        // need not be unique, but an empty one would leave an unnamed row.
        const QString name = value.toString();
        // Trimming serves the test alone: a name of spaces is refused, while " Work" is stored
        // with its leading space.
        if (record->isContainer() && !name.trimmed().isEmpty()) {
            record->setName(name);
            changed = true;
        }
    } else if (index.column() == IsEnabledColumn && role == Qt::CheckStateRole) {
        if (!record->isContainer()) {
            // Qt::Checked enables the project; any other value, a partial check included, disables
            // it.
            record->setEnabled(value.toInt() == Qt::Checked);
            changed = true;
        }
    }
    if (changed)
        emit dataChanged(index, index, {role, Qt::DisplayRole});
    postTaskListUpdated();
    return changed;
}

Qt::ItemFlags QVTaskOutlineModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled; // the top level takes drops
    const bool folder = isFolder(nodeForIndex(index));
    // These flags do not depend on the record's own enabled state: a disabled project must stay
    // usable as a row, or its checkbox could not switch it back on.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (folder) {
        flags |= Qt::ItemIsDropEnabled;
        if (index.column() == NameColumn)
            flags |= Qt::ItemIsEditable;
    } else if (index.column() == IsEnabledColumn) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

QVariant QVTaskOutlineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    return QString::fromLatin1(kColumns[section].title);
}

QStringList QVTaskOutlineModel::mimeTypes() const
{
    return {taskPboardType};
}

// Called when a drag starts. The returned object belongs to the caller, while the nodes stay
// behind in _draggedNodes, which is mutable because Qt declares this method const.
QMimeData* QVTaskOutlineModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QVTreeNode*> nodes;
    for (const QModelIndex& index : indexes) {
        QVTreeNode* node = nodeForIndex(index);
        // A selected row can arrive as one index per column, so each node is taken once. An
        // invalid index is skipped because it would map to the root.
        if (index.isValid() && !nodes.contains(node))
            nodes.append(node);
    }
    // The rows' order, whatever order they were selected in.
    std::sort(nodes.begin(), nodes.end(), [](const QVTreeNode* a, const QVTreeNode* b) {
        // Paths compare from the top level down, so 0/2 comes before 1.
        return a->indexPath() < b->indexPath();
    });
    // These plain pointers can outlive their nodes, so moveDraggedNodes() looks them up in the
    // library before it uses them.
    _draggedNodes = nodes;
    auto* data = new QMimeData;
    data->setData(taskPboardType, QByteArray());
    return data;
}

Qt::DropActions QVTaskOutlineModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions QVTaskOutlineModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

// Qt passes no drag source here, so the drag is taken as the outline's own; the view repeats the
// check with the real source.
bool QVTaskOutlineModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                         const QModelIndex& parent) const
{
    return validateDrop(data, true, nodeForIndex(parent), row) != Qt::IgnoreAction;
}

// Returning false keeps Qt's standard drop path from changing the tree; moves go through
// moveDraggedNodes().
bool QVTaskOutlineModel::dropMimeData(const QMimeData*, Qt::DropAction, int, int,
                                      const QModelIndex&)
{
    return false;
}

Qt::DropAction QVTaskOutlineModel::validateDrop(const QMimeData* data, bool fromThisOutline,
                                                QVTreeNode* proposedItem, int childIndex) const
{
    QVTreeNode* target = proposedItem ? proposedItem : rootNode();
    if (childIndex < 0)
        return Qt::IgnoreAction; // onto a row rather than between rows
    // The top level needs no descent test, as the nodes that have rows to drag all lie below the
    // root.
    if (!fromThisOutline || target == rootNode() || !data || !data->hasFormat(taskPboardType))
        return Qt::MoveAction; // the landing refuses what does not belong here
    for (const QVTreeNode* dragged : std::as_const(_draggedNodes)) {
        if (target->isDescendantOf(dragged))
            return Qt::IgnoreAction; // a folder into itself or below itself
    }
    return Qt::MoveAction;
}

bool QVTaskOutlineModel::moveDraggedNodes(const QMimeData* data, bool fromThisOutline,
                                          QVTreeNode* item, int childIndex)
{
    QVTreeNode* target = item ? item : rootNode();
    // validateDrop() does not ask whether the target is a folder, so a drop into a project is
    // refused here.
    if (!isFolder(target) || !fromThisOutline || !data || !data->hasFormat(taskPboardType))
        return false;

    // The nodes must still be in the library, and none may take the target with it.
    QSet<const QVTreeNode*> present;
    collectNodes(rootNode(), present);
    for (const QVTreeNode* dragged : std::as_const(_draggedNodes)) {
        // The lookup comes first because it compares addresses: a node deleted since the drag
        // began is refused before it is read. The loop finishes before the first move, so a
        // refusal leaves the tree as it was.
        if (!present.contains(dragged) || dragged == rootNode() || target->isDescendantOf(dragged))
            return false;
    }

    // The dragged nodes may come from several parents, so one reset covers all the moves. It costs
    // the views their expansion and selection, which acceptDrop() puts back.
    beginResetModel();
    // A childIndex of -1 becomes 0, the top of the target, and one past the end becomes the end.
    int insertAt = std::clamp(childIndex, 0, target->childCount());
    for (QVTreeNode* dragged : std::as_const(_draggedNodes)) {
        QVTreeNode* oldParent = dragged->parentNode();
        // Looked up anew for each node, since the moves before it may have shifted its row.
        const int oldIndex = oldParent->indexOfChild(dragged);
        std::unique_ptr<QVTreeNode> taken = oldParent->takeChild(oldIndex);
        // Taking a node out from above the drop point moves the drop point up by one.
        if (oldParent == target && insertAt > oldIndex)
            --insertAt;
        // With children A B C D and A and C dropped at 3, taking A lowers the place to 2 and gives
        // B C A D. The place is then 3; taking C lowers it to 2 again and gives B A C D.
        QVTreeNode* placed = target->insertChild(insertAt, std::move(taken));
        insertAt = target->indexOfChild(placed) + 1;
    }
    endResetModel();
    return true;
}

void QVTaskOutlineModel::reload()
{
    // No change happens between the two calls: the tree was altered elsewhere, and the pair makes
    // the views drop their indexes. Expansion and selection go with them, so
    // QVTaskOutlineView::reloadData() saves both first.
    beginResetModel();
    endResetModel();
}
