#pragma once

#include "QVTaskOutline.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

class QVTaskLibrary;
class QVTaskOutlineModel;
class QVTreeNode;

// The project outline of the Projects pane. While it is shown the library uses it for
// its selection (new items go after the selected project or into the selected folder)
// and redisplay. Folders are full-width group rows whose name is edited in place; a
// click on a project's checkbox toggles it without selecting the row; dragging rows
// moves them (into folders only between rows, never onto a row). While dragging, the
// upper half of a row drops above it and the lower half below it, a line shows where,
// and a collapsed folder opens when the drag rests on it. F2 renames (a folder in
// place, a project in the project sheet) and Delete removes, asking first.
class QVTaskOutlineView : public QTreeView, public QVTaskOutline
{
    Q_OBJECT
public:
    explicit QVTaskOutlineView(QVTaskLibrary& library, QWidget* parent = nullptr);
    ~QVTaskOutlineView() override;

    QVTaskOutlineModel* outlineModel() const { return _model; }

    // QVTaskOutline
    QList<QVTreeNode*> selectedNodes() const override; // row order
    void deselectAll() override;
    void reloadData() override; // keeps the open folders and the selection
    void expandNode(QVTreeNode* node) override;
    bool selectAndEdit(QVTreeNode* node) override;

    QList<QVTreeNode*> selectedItems() const { return selectedNodes(); }
    // Selects exactly the given items that have a row; the others are skipped.
    void setSelectedItems(const QList<QVTreeNode*>& items);
    bool isNodeExpanded(const QVTreeNode* node) const;
    // The open folders as paths of row numbers ("2/0"), to keep them across runs, and
    // opening them again; paths that lead to no folder are skipped.
    QStringList expandedFolderPaths() const;
    void expandFolderPaths(const QStringList& paths);
    // A name is being typed into a cell.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    // Where a drop at this point of the viewport would land: the folder (nullptr for the
    // top level) and the child index; never onto a row, which the drop rules refuse.
    struct DropTarget
    {
        QVTreeNode* item = nullptr;
        int childIndex = -1;
    };
    DropTarget dropTargetAt(const QPoint& viewportPos) const;
    // The line that shows where the drag in progress would land, in viewport
    // coordinates; null when it would land nowhere.
    QLine dropIndicatorLine() const { return _dropLine; }
    // How long a drag rests on a collapsed folder before it opens.
    static constexpr int folderOpenDelay = 600; // ms

    // Lands a drop (the drag's nodes are the model's draggedNodes()): moves the nodes,
    // redisplays, opens the target folder, selects again what was selected and tells
    // the program the list changed. False when the drop is refused.
    bool acceptDrop(const QMimeData* data, bool fromThisOutline, QVTreeNode* item, int childIndex);

    // The rectangle of a project's checkbox, in viewport coordinates; empty for rows
    // without one.
    QRect checkboxRect(const QModelIndex& index) const;

signals:
    // A double click on a row (the sender's clicked cell is index).
    void rowDoubleClicked(const QModelIndex& index);
    // F2 on a project: edit it (its name) in the project sheet.
    void editRequested();
    // Delete: remove the selection, asking first.
    void removeRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void _applyGroupRows(const QModelIndex& parent = {});
    void _restoreExpanded(const QList<QVTreeNode*>& nodes);
    QList<QVTreeNode*> _expandedNodes() const;
    bool _isInLibrary(const QVTreeNode* node) const;
    bool _handleDrag(QDragMoveEvent* event);
    QLine _lineFor(const QPoint& viewportPos) const;
    void _restOnFolder(const QModelIndex& index);
    void _endDrag();
    int _depth(const QModelIndex& index) const;

    QVTaskLibrary& _library;
    QVTaskOutlineModel* _model = nullptr;
    QPersistentModelIndex _pressedCheckbox;
    QLine _dropLine;
    QTimer _folderOpenTimer;
    QPersistentModelIndex _restingFolder;
};
