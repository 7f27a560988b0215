/*
 * Serves a list of dictionaries as a table model and carries out row drags in both directions. A
 * drag leaves through mimeData(), which has writeRowsWithIndexes() store the row numbers and the
 * rows' contents side by side. A drop passes eventFilter() first, which notes its source and
 * modifiers, and then dropMimeData(), which hands both to acceptDrop() and resets them. There a
 * move uses the row numbers, a copy uses the contents, and a plain link makes a new object.
 * Whatever lands is selected before the task-list notification is posted.
 */
#include "QVReorderingArrayController.h"

#include "KeyedArchive.h"
#include "PlistConversion.h"
#include "ZRNotifier.h"

#include <QDateTime>
#include <QDropEvent>
#include <QMimeData>
#include <QTableView>
#include <QUrl>

#include <algorithm>
#include <climits>

const QString QVReorderingArrayController::movedRowsType = QStringLiteral("QVMovedRowsType");
const QString QVReorderingArrayController::copiedRowsType = QStringLiteral("QVCopiedRowsType");

namespace {
void postTaskListUpdated()
{
    velmora::ZRNotifier::post(QLatin1String(velmora::ZRTaskListUpdated));
}

// The counterpart of indexesFromArchive(), which expects the archive's root to be this plain list
// of numbers.
QByteArray archiveOfIndexes(const QVIndexSet& rows)
{
    QVariantList numbers;
    for (int row : rows.toList())
        numbers.append(qulonglong(row));
    velmora::KeyedArchiveWriter writer;
    return writer.toBinary(writer.addValue(numbers));
}

// Null means unreadable data, and a single bad number rejects the whole set. An empty list is no
// failure: it gives an empty set.
std::optional<QVIndexSet> indexesFromArchive(const QByteArray& data)
{
    std::optional<velmora::KeyedArchiveReader> reader =
        velmora::KeyedArchiveReader::fromBinary(data);
    if (!reader || !reader->root())
        return std::nullopt;
    const QVariant numbers = reader->value(*reader->root());
    if (numbers.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    QVIndexSet rows;
    for (const QVariant& number : numbers.toList()) {
        bool ok = false;
        const qlonglong row = number.toLongLong(&ok);
        // Tested before the narrowing to int, where a row such as 4294967296 would otherwise turn
        // into 0.
        if (!ok || row < 0 || row > INT_MAX)
            return std::nullopt;
        rows.addIndex(int(row));
    }
    return rows;
}

// Accepts the entry as a QUrl or as text. Text without a scheme, such as example.com, gives an
// empty QUrl, and the caller then offers no link.
QUrl urlOf(const QVariantMap& object)
{
    const QVariant value = object.value(QStringLiteral("url"));
    const QUrl url = value.metaType().id() == QMetaType::QUrl
                         ? value.toUrl()
                         : QUrl(value.toString(), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}
} // namespace

QVReorderingArrayController::QVReorderingArrayController(const QStringList& columnKeys,
                                                         QObject* parent)
    : QAbstractTableModel(parent), _columnKeys(columnKeys)
{
}

void QVReorderingArrayController::setContent(const QList<QVariantMap>& objects)
{
    beginResetModel();
    _objects = objects;
    endResetModel();
}

void QVReorderingArrayController::setTableView(QTableView* tableView)
{
    // Passing null only detaches. The QPointer also becomes null by itself when the table is
    // destroyed, which is why the other methods test it before use.
    if (_tableView)
        _tableView->viewport()->removeEventFilter(this);
    _tableView = tableView;
    if (!tableView)
        return;
    tableView->setModel(this);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView->setDragEnabled(true);
    tableView->setAcceptDrops(true);
    tableView->setDropIndicatorShown(true);
    tableView->setDragDropMode(QAbstractItemView::DragDrop);
    tableView->setDragDropOverwriteMode(false); // drops fall between rows
    // Only what the view proposes: dropMimeData() ignores the action it receives, and
    // validateDrop() decides from the source and Ctrl.
    tableView->setDefaultDropAction(Qt::MoveAction);
    // Where a drop comes from and which keys are held is only known to the drop event.
    tableView->viewport()->installEventFilter(this);
}

bool QVReorderingArrayController::eventFilter(QObject* watched, QEvent* event)
{
    // Where a drop comes from and which keys are held is known only to the drop event;
    // the table then lands it through dropMimeData().
    if (_tableView && watched == _tableView->viewport() && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        // source() is null for a drag from another program, so such a drop never counts as coming
        // from this table.
        _dropFromThisTable = drop->source() == _tableView;
        _dropModifiers = drop->modifiers();
    }
    // The base filter does not swallow the event, so the view goes on to handle the drop with the
    // values just noted.
    return QAbstractTableModel::eventFilter(watched, event);
}

QVIndexSet
QVReorderingArrayController::moveObjectsInArrangedObjectsFromIndexes(const QVIndexSet& indexes,
                                                                     int index)
{
    // Rows outside the list are dropped here, which keeps the at() and removeAt() calls below in
    // range when the indexes come from a drag archive.
    QList<int> rows;
    for (int row : indexes.toList()) {
        if (row >= 0 && row < _objects.size())
            rows.append(row);
    }
    const QVIndexSet moving(rows);
    index = std::clamp(index, 0, int(_objects.size()));
    // index counts rows before the move, so the moving rows above it are subtracted. Moving rows 0
    // and 2 of A B C D to index 3 gives 3 - 2 = 1: B D remain, A C go in at 1, and the result is B
    // A C D.
    const int start = index - moving.countOfIndexesInRange(0, index);

    // A full reset, because scattered rows may gather into one block, which a single
    // beginMoveRows() range cannot express. It also clears the view's selection.
    beginResetModel();
    QList<QVariantMap> block;
    for (int row : rows)
        block.append(_objects.at(row));
    // Goes backwards so that, with rows in ascending order, each removal leaves the positions
    // still to be removed unchanged.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        _objects.removeAt(*it);
    for (int i = 0; i < block.size(); ++i)
        _objects.insert(start + i, block.at(i));
    endResetModel();

    QVIndexSet placed;
    for (int i = 0; i < block.size(); ++i)
        placed.addIndex(start + i);
    return placed;
}

void QVReorderingArrayController::insertObjects(const QList<QVariantMap>& objects, int index)
{
    // An empty list would announce a last row before the first one in beginInsertRows().
    if (objects.isEmpty())
        return;
    index = std::clamp(index, 0, int(_objects.size()));
    // The last row is inclusive: two objects at index 3 announce rows 3 to 4.
    beginInsertRows({}, index, index + int(objects.size()) - 1);
    for (int i = 0; i < objects.size(); ++i)
        _objects.insert(index + i, objects.at(i));
    endInsertRows();
}

bool QVReorderingArrayController::writeRowsWithIndexes(const QVIndexSet& rows,
                                                       QMimeData* data) const
{
    // Only a lone row offers its link to other drop targets; several rows travel in the program's
    // two own formats alone.
    if (rows.count() == 1) {
        const int row = rows.toList().constFirst();
        if (row < 0 || row >= _objects.size())
            return false;
        const QUrl url = urlOf(_objects.at(row));
        if (!url.isEmpty())
            data->setUrls({url});
    }
    // Written without a range check; moveObjectsInArrangedObjectsFromIndexes() discards rows
    // outside the list on arrival.
    data->setData(movedRowsType, archiveOfIndexes(rows));

    // The contents travel along by value, so another controller can insert the rows without
    // reaching the list they came from.
    QVariantList copied;
    for (int row : rows.toList()) {
        if (row >= 0 && row < _objects.size())
            copied.append(_objects.at(row));
    }
    data->setData(copiedRowsType, velmora::PlistConversion::toXml(copied));
    return true;
}

Qt::DropAction QVReorderingArrayController::validateDrop(bool fromThisTable,
                                                         Qt::KeyboardModifiers modifiers) const
{
    // Row numbers mean something only in the list they were dragged from, so a foreign drag copies
    // with or without Ctrl.
    return fromThisTable && !(modifiers & Qt::ControlModifier) ? Qt::MoveAction : Qt::CopyAction;
}

bool QVReorderingArrayController::acceptDrop(const QMimeData* data, int row, bool fromThisTable,
                                             Qt::KeyboardModifiers modifiers)
{
    if (!data)
        return false;
    // The methods called below clamp too, but the copy and link branches compute their selection
    // from row, so it must already be the real position.
    row = std::clamp(row, 0, int(_objects.size()));

    if (validateDrop(fromThisTable, modifiers) == Qt::MoveAction) {
        // A move with unreadable indexes fails here instead of falling through to the copy branch,
        // which would duplicate the rows.
        const std::optional<QVIndexSet> moved = indexesFromArchive(data->data(movedRowsType));
        if (!moved)
            return false;
        // The selection has to follow the move, since the model reset would wipe out one made
        // earlier.
        _selectRows(moveObjectsInArrangedObjectsFromIndexes(*moved, row));
        postTaskListUpdated();
        return true;
    }

    if (data->hasFormat(copiedRowsType)) {
        const std::optional<QVariant> copied =
            velmora::PlistConversion::variantFromBytes(data->data(copiedRowsType));
        QList<QVariantMap> objects;
        // Items that are not dictionaries are skipped. When none is left, control goes on to the
        // link branch instead of failing.
        if (copied && copied->metaType().id() == QMetaType::QVariantList) {
            for (const QVariant& object : copied->toList()) {
                if (object.metaType().id() == QMetaType::QVariantMap)
                    objects.append(object.toMap());
            }
        }
        if (!objects.isEmpty()) {
            insertObjects(objects, row);
            QVIndexSet block;
            for (int i = 0; i < objects.size(); ++i)
                block.addIndex(row + i);
            _selectRows(block);
            postTaskListUpdated();
            return true;
        }
    }

    if (data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isValid()) {
        // The url and date are inserted after the defaults and so replace any that newObject()
        // supplied. Only the first of several dropped links is used.
        QVariantMap object = newObject();
        object.insert(QStringLiteral("url"),
                      data->urls().constFirst().toString(QUrl::FullyEncoded));
        object.insert(QStringLiteral("date"), QDateTime::currentDateTime());
        insertObjects({object}, row);
        _selectRows(QVIndexSet{row});
        postTaskListUpdated();
        return true;
    }
    return false;
}

int QVReorderingArrayController::rowCount(const QModelIndex& parent) const
{
    // Rows have no children in a table model, so a valid parent has to answer 0.
    return parent.isValid() ? 0 : int(_objects.size());
}

int QVReorderingArrayController::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_columnKeys.size());
}

QVariant QVReorderingArrayController::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _objects.size() || index.column() >= _columnKeys.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // An object without the column's key gives an invalid variant, which shows as an empty cell.
    return _objects.at(index.row()).value(_columnKeys.at(index.column()));
}

QVariant QVReorderingArrayController::headerData(int section, Qt::Orientation orientation,
                                                 int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < _columnKeys.size())
        return _columnKeys.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags QVReorderingArrayController::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space outside the rows; accepting drops there is what lets
    // one land between rows or below the last.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList QVReorderingArrayController::mimeTypes() const
{
    return {copiedRowsType, movedRowsType, QStringLiteral("text/uri-list")};
}

QMimeData* QVReorderingArrayController::mimeData(const QModelIndexList& indexes) const
{
    // The view passes one index per selected cell, so a row of three columns arrives three times;
    // the set folds these into one row.
    QVIndexSet rows;
    for (const QModelIndex& index : indexes)
        rows.addIndex(index.row());
    auto* data = new QMimeData;
    if (!writeRowsWithIndexes(rows, data)) {
        delete data;
        // With null the view starts no drag. Otherwise the caller owns the returned object.
        return nullptr;
    }
    return data;
}

Qt::DropActions QVReorderingArrayController::supportedDragActions() const
{
    // Moving is the rule; Ctrl turns a drag into a copy.
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions QVReorderingArrayController::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

bool QVReorderingArrayController::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                                  const QModelIndex&) const
{
    // Looks only at the formats offered; acceptDrop() judges the contents and can still answer
    // false.
    return data &&
           (data->hasFormat(movedRowsType) || data->hasFormat(copiedRowsType) || data->hasUrls());
}

bool QVReorderingArrayController::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                               const QModelIndex& parent)
{
    // A drop onto a row lands above it; one below every row lands at the end.
    if (row < 0)
        row = parent.isValid() ? parent.row() : int(_objects.size());
    const bool landed = acceptDrop(data, row, _dropFromThisTable, _dropModifiers);
    // Cleared after every landing, so a later call that no drop event preceded counts as foreign
    // and copies.
    _dropFromThisTable = false;
    _dropModifiers = Qt::NoModifier;
    return landed;
}

void QVReorderingArrayController::_selectRows(const QVIndexSet& rows)
{
    // Without a table the list still changes; only the selection is skipped.
    if (!_tableView || !_tableView->selectionModel())
        return;
    QItemSelection selection;
    // Spans the row from first to last column; max() keeps the last column from becoming -1 when
    // there are no column keys.
    for (int row : rows.toList())
        selection.select(index(row, 0), index(row, std::max(0, columnCount() - 1)));
    _tableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}
