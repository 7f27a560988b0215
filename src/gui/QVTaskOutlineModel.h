#pragma once

#include "ZRVein.h"

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

#include <functional>

class QVTaskLibrary;
class QVTreeNode;

// The project library as the Projects pane's outline shows it: folders and projects,
// the root not shown. Columns: the name (editable for folders only), whether a project
// is enabled (a checkbox) and its recorded time. Folders are group rows: the name across
// the whole row. Dragging moves library nodes within the outline; the nodes travel in
// draggedNodes(), the drag data only says "QVTaskPboardType". The current project is
// marked, and its time is the clock's, following it tick by tick.
class QVTaskOutlineModel : public QAbstractItemModel, public ZRVein
{
    Q_OBJECT
public:
    enum Column { NameColumn, IsEnabledColumn, TimeColumn, ColumnCount };
    // "QVNameColumn", "QVIsEnabledColumn", "QVTimeColumn".
    static QString columnIdentifier(int column);
    static const QString taskPboardType; // "QVTaskPboardType"

    explicit QVTaskOutlineModel(QVTaskLibrary& library, QObject* parent = nullptr);

    QVTaskLibrary& library() const { return _library; }
    QVTreeNode* rootNode() const;
    // The node of an index; the root for an invalid index.
    QVTreeNode* nodeForIndex(const QModelIndex& index) const;
    QModelIndex indexForNode(const QVTreeNode* node, int column = NameColumn) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override; // folders, even empty
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    QStringList mimeTypes() const override;
    // Starting a drag: remembers the nodes (in row order) and marks the drag data.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    // Drops go through the outline view, which knows where a drag comes from.
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    QList<QVTreeNode*> draggedNodes() const { return _draggedNodes; }
    void setDraggedNodes(const QList<QVTreeNode*>& nodes) { _draggedNodes = nodes; }

    // Whether a drop may land in item (nullptr: the top level) at childIndex (-1: onto the
    // item itself). Qt::IgnoreAction refuses it; Qt::MoveAction lets it through, to be
    // checked again when it lands.
    Qt::DropAction validateDrop(const QMimeData* data, bool fromThisOutline,
                                QVTreeNode* proposedItem, int childIndex) const;
    // Moves the dragged nodes into item (nullptr: the top level) as one block at
    // childIndex, in their dragged order. False, and nothing moved, when the target is
    // not a folder, the drag comes from elsewhere or carries no library nodes.
    bool moveDraggedNodes(const QMimeData* data, bool fromThisOutline, QVTreeNode* item,
                          int childIndex);

    // Everything may have changed: the views ask afresh.
    void reload();

    // Who the current project is; without it no project is marked.
    void setCurrentTaskNameProvider(std::function<QString()> provider);
    QString currentTaskName() const;
    bool isCurrentTask(const QVTreeNode* node) const;
    // The clock ticked: the current project's row shows the new time.
    void heartbeat(const std::optional<QString>& timeText) override;

private:
    QVTaskLibrary& _library;
    mutable QList<QVTreeNode*> _draggedNodes;
    std::function<QString()> _currentTaskName;
};
