#pragma once

#include "QVIndexSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QVariantMap>

// A list of objects (string-keyed dictionaries) shown in a table whose rows the user
// reorders and copies by dragging: a drag within the table moves the rows, the same
// drag with Ctrl held copies them, and a link dropped from elsewhere becomes a new row
// with its "url" and the "date" it arrived. Each column shows one key of the objects.
// A general controller kept for the tables that will list such objects; no window uses
// it yet, and its tests keep it working until one does.
class QVReorderingArrayController : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QString movedRowsType;  // "QVMovedRowsType": a keyed archive of the row indexes
    static const QString copiedRowsType; // "QVCopiedRowsType": a property list of the rows

    explicit QVReorderingArrayController(const QStringList& columnKeys, QObject* parent = nullptr);

    QList<QVariantMap> arrangedObjects() const { return _objects; }
    void setContent(const QList<QVariantMap>& objects);
    // A new, empty object for a dropped link; subclasses give their own defaults.
    virtual QVariantMap newObject() const { return {}; }

    // The table served: takes drags of the three types, drags its rows out (moving
    // inside the program only) and shows this controller's objects.
    QTableView* tableView() const { return _tableView; }
    void setTableView(QTableView* tableView);

    // Moves the objects at indexes to one block starting at index, counted before the
    // move; answers the rows the block now occupies.
    QVIndexSet moveObjectsInArrangedObjectsFromIndexes(const QVIndexSet& indexes, int index);
    void insertObjects(const QList<QVariantMap>& objects, int index);

    // The drag data for rows: false when a single dragged row lies outside the list.
    bool writeRowsWithIndexes(const QVIndexSet& rows, QMimeData* data) const;
    // Where a drop goes: retargeted above the proposed row. Moves when the drag comes from
    // this table without Ctrl, else copies.
    Qt::DropAction validateDrop(bool fromThisTable, Qt::KeyboardModifiers modifiers) const;
    // Lands a drop above row (clamped to the list); selects what landed.
    bool acceptDrop(const QMimeData* data, int row, bool fromThisTable,
                    Qt::KeyboardModifiers modifiers);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    // No removeRows(): after a move has landed here, the dragging side removes nothing.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _selectRows(const QVIndexSet& rows);

    QStringList _columnKeys;
    QList<QVariantMap> _objects;
    QPointer<QTableView> _tableView;
    bool _dropFromThisTable = false;
    Qt::KeyboardModifiers _dropModifiers;
};
