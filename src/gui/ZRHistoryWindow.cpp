/*
 * Shows one week of the journal as a grid and as a list, and lets intervals be changed, deleted or
 * exported. showWeek picks the week and calls reload, which reads the intervals once and fills the
 * title, both tables and the status line from that one list. The keeper's changed signal and the
 * heartbeat lead to reload too. Since reload throws the rows away and builds new ones, edits and
 * deletes go by the interval id stored in a row, not by the row itself. Without a keeper the
 * window still opens, but holds no intervals.
 */
#include "ZRHistoryWindow.h"

#include "PlatformServices.h"
#include "ZRHeartbeat.h"
#include "ZRHistoryExport.h"
#include "ZRHistoryIntervalDialog.h"
#include "ZRHistoryTotals.h"
#include "ZRJournalKeeper.h"
#include "ZRTimeTransformer.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Set on column 0 of interval rows only. Day rows leave it unset, and the invalid QVariant they
// return is how the rest of the code tells the two apart.
constexpr int kIntervalIdRole = Qt::UserRole + 1;

// Negative lengths count as 0, because the cast to unsigned would turn -1 into
// 18446744073709551615 seconds.
QString duration(qint64 seconds)
{
    return ZRTimeTransformer::stringFromSeconds(std::uint64_t(std::max<qint64>(0, seconds)));
}

QString clockTime(const ZRJournalMoment& moment)
{
    // In the zone of the one who looks, as the day rows are.
    return QDateTime::fromSecsSinceEpoch(moment.utc).toString(QStringLiteral("HH:mm:ss"));
}

// Makes a read-only cell: the flags leave out Qt::ItemIsEditable. The caller must pass the item to
// setItem, which gives the table ownership of it.
QTableWidgetItem* cell(const QString& text, bool bold = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

ZRHistoryWindow::ZRHistoryWindow(ZRJournalKeeper* keeper, QWidget* parent)
    : QWidget(parent, Qt::Window), _keeper(keeper)
{
    setWindowTitle(QStringLiteral("History"));
    setObjectName(QStringLiteral("ZRHistoryWindow"));

    auto* previous = new QPushButton(QStringLiteral("< Previous Week"));
    auto* thisWeek = new QPushButton(QStringLiteral("This Week"));
    auto* next = new QPushButton(QStringLiteral("Next Week >"));
    _title = new QLabel;
    _title->setTextFormat(Qt::PlainText);
    QFont titleFont = _title->font();
    titleFont.setBold(true);
    _title->setFont(titleFont);
    auto* top = new QHBoxLayout;
    top->addWidget(previous);
    top->addWidget(thisWeek);
    top->addWidget(next);
    top->addSpacing(12);
    top->addWidget(_title, 1);

    _grid = new QTableWidget;
    _grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _grid->setSelectionMode(QAbstractItemView::SingleSelection);

    _grid->setAccessibleName(QStringLiteral("Week by project"));

    _list = new QTreeWidget;
    _list->setColumnCount(4);
    _list->setHeaderLabels({QStringLiteral("Project"), QStringLiteral("Start"),
                            QStringLiteral("End"), QStringLiteral("Duration")});
    // Day rows are opened by _fillList and are meant to stay open, so the list offers neither
    // arrows nor folding.
    _list->setRootIsDecorated(false);
    _list->setItemsExpandable(false);
    _list->setAccessibleName(QStringLiteral("Intervals by day"));

    _tabs = new QTabWidget;
    // The first tab added becomes the current one, so the window opens on the grid.
    _tabs->addTab(_grid, QStringLiteral("&Week"));
    _tabs->addTab(_list, QStringLiteral("&Intervals"));

    _status = new QLabel;
    _status->setTextFormat(Qt::PlainText);
    _status->setWordWrap(true);
    _editButton = new QPushButton(QStringLiteral("&Change..."));
    _deleteButton = new QPushButton(QStringLiteral("&Delete"));
    auto* exportButton = new QPushButton(QStringLiteral("E&xport..."));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(_status, 1);
    bottom->addWidget(_editButton);
    bottom->addWidget(_deleteButton);
    bottom->addWidget(exportButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(_tabs, 1);
    layout->addLayout(bottom);

    connect(previous, &QPushButton::clicked, this, [this] { showWeek(_monday.addDays(-7)); });
    connect(next, &QPushButton::clicked, this, [this] { showWeek(_monday.addDays(7)); });
    connect(thisWeek, &QPushButton::clicked, this, [this] { showWeek(QDate::currentDate()); });
    connect(_editButton, &QPushButton::clicked, this, &ZRHistoryWindow::editSelectedInterval);
    connect(_deleteButton, &QPushButton::clicked, this, &ZRHistoryWindow::deleteSelectedInterval);
    connect(exportButton, &QPushButton::clicked, this, &ZRHistoryWindow::exportWeek);
    // Return or a double click can also land on a day row, which has no id and is ignored.
    connect(_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, kIntervalIdRole).isValid())
            editSelectedInterval();
    });
    // The list keeps its current row while the grid is in front, so the row alone is not enough:
    // the Intervals tab must be showing as well. Both signals below can change the answer.
    auto enableButtons = [this] {
        const bool onInterval = _tabs->currentWidget() == _list && _selectedIntervalId();
        _editButton->setEnabled(onInterval);
        _deleteButton->setEnabled(onInterval);
    };
    connect(_list, &QTreeWidget::currentItemChanged, this, enableButtons);
    connect(_tabs, &QTabWidget::currentChanged, this, enableButtons);

    // Each QShortcut belongs to the window and, with Qt's default context, works whichever widget
    // in the window has the focus.
    const auto shortcut = [this](const QKeySequence& keys, auto slot) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { showWeek(_monday.addDays(-7)); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { showWeek(_monday.addDays(7)); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Home), [this] { showWeek(QDate::currentDate()); });
    // Unlike the Delete button, this key is not disabled on the grid tab, which is why
    // deleteSelectedInterval checks the tab itself.
    shortcut(QKeySequence(Qt::Key_Delete), [this] { deleteSelectedInterval(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_E), [this] { exportWeek(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
    shortcut(QKeySequence::Close, [this] { close(); });

    // editSelectedInterval and deleteSelectedInterval do not refresh anything themselves; the
    // tables follow through this signal.
    if (_keeper)
        connect(_keeper, &ZRJournalKeeper::changed, this, &ZRHistoryWindow::reload);
    // From here on heartbeat() can be called, so the widgets that reload fills must already exist.
    // The destructor takes the registration back.
    ZRHeartbeat::sharedHeartbeat().addVein(this);
    resize(760, 460);
    // Opens on the current week. The buttons are then set by hand, since filling the list with no
    // row selected need not emit a signal that would do it.
    showWeek(QDate::currentDate());
    enableButtons();
}

// Without this the shared heartbeat would be left with a pointer to a destroyed window.
ZRHistoryWindow::~ZRHistoryWindow()
{
    ZRHeartbeat::sharedHeartbeat().removeVein(this);
}

// The only place that sets _monday, so it holds a result of weekStart whatever day is passed in.
// The week buttons rely on that when they add or take off 7 days.
void ZRHistoryWindow::showWeek(const QDate& anyDay)
{
    _monday = ZRHistoryTotals::weekStart(anyDay);
    reload();
}

void ZRHistoryWindow::showIntervals(bool intervals)
{
    // The cast gives both branches a common type; QTreeWidget* and QTableWidget* do not convert to
    // one another.
    _tabs->setCurrentWidget(intervals ? static_cast<QWidget*>(_list) : _grid);
}

QString ZRHistoryWindow::statusText() const
{
    return _status->text();
}

// The time text is not used, as _weekIntervals asks the keeper for the present moment. A hidden
// window skips the work.
void ZRHistoryWindow::heartbeat(const std::optional<QString>&)
{
    // The interval under way grows with the clock while the window is seen.
    if (isVisible() && _keeper && _keeper->openIntervalId())
        reload();
}

// Returns a copy of the week's intervals, from the start of _monday up to the start of the day
// seven days later. The tables and the export both use it, so they agree on where the open
// interval ends.
QList<ZRJournalInterval> ZRHistoryWindow::_weekIntervals() const
{
    if (!_keeper)
        return {};
    QList<ZRJournalInterval> intervals =
        _keeper->journal().intervals(ZRHistoryTotals::startOfDayUtc(_monday),
                                     ZRHistoryTotals::startOfDayUtc(_monday.addDays(7)));
    // The interval under way is written every half minute; here it ends now.
    if (const std::optional<qint64> open = _keeper->openIntervalId()) {
        // Only the local list is altered; the journal keeps the end it last stored. If the open
        // interval lies outside this week, nothing matches and the list stays as read.
        for (ZRJournalInterval& interval : intervals) {
            if (interval.id == *open)
                interval.end = ZRJournalMoment::fromDateTime(_keeper->now());
        }
    }
    return intervals;
}

void ZRHistoryWindow::reload()
{
    const QList<ZRJournalInterval> intervals = _weekIntervals();
    const QDate sunday = _monday.addDays(6);
    qint64 week = 0;
    for (const ZRHistoryTotals::Day& day : ZRHistoryTotals::byDay(intervals, _monday, sunday))
        week += day.total;
    _title->setText(QStringLiteral("%1 to %2: %3")
                        .arg(QLocale().toString(_monday, QLocale::ShortFormat),
                             QLocale().toString(sunday, QLocale::ShortFormat), duration(week)));
    // Sized once when filled: sections that follow their contents measure again at
    // every item added.
    setUpdatesEnabled(false);
    // Updates are off during the refill so that emptied or half-filled tables are not painted.
    // They must be turned on again below, or the window would stop repainting.
    _fillGrid(intervals);
    _fillList(intervals);
    _grid->resizeColumnsToContents();
    for (int c = 0; c < _list->columnCount(); ++c)
        _list->resizeColumnToContents(c);
    setUpdatesEnabled(true);
    // The null check has to come first, as the next branch calls the keeper. Once writing works
    // again, the next reload clears the message.
    if (!_keeper)
        _status->setText(QStringLiteral("No history is kept."));
    else if (!_keeper->isWriting())
        _status->setText(QStringLiteral("The history cannot be written at the moment: ") +
                         _keeper->journal().lastError());
    else
        _status->clear();
}

void ZRHistoryWindow::_fillGrid(const QList<ZRJournalInterval>& intervals)
{
    const QList<ZRHistoryTotals::Day> days =
        ZRHistoryTotals::byDay(intervals, _monday, _monday.addDays(6));
    const QHash<qint64, QString> names = ZRHistoryTotals::projectNames(intervals);
    const QHash<qint64, qint64> totals = ZRHistoryTotals::sum(days);
    QList<qint64> projects = totals.keys();
    // Columns are sorted by name, then by id. Two projects that share a name thus keep separate
    // columns in a fixed order, where the hash's own key order could differ between reloads.
    std::sort(projects.begin(), projects.end(), [&](qint64 a, qint64 b) {
        return std::pair(names.value(a), a) < std::pair(names.value(b), b);
    });
    // Read before clear(), which drops the current cell. It is remembered by position rather than
    // by project, so after a change of week the same column may show another project.
    const int row = _grid->currentRow(), column = _grid->currentColumn();
    _grid->clear();
    // One row more than the days and one column more than the projects, for the totals. clear()
    // keeps the old dimensions, so both are set on every refill.
    _grid->setRowCount(int(days.size()) + 1);
    _grid->setColumnCount(int(projects.size()) + 1);
    QStringList columns;
    for (qint64 project : projects)
        columns.append(names.value(project));
    columns.append(QStringLiteral("Day Total"));
    _grid->setHorizontalHeaderLabels(columns);
    QStringList rows;
    for (int r = 0; r < days.size(); ++r) {
        const ZRHistoryTotals::Day& day = days.at(r);
        rows.append(QLocale().toString(day.date, QStringLiteral("ddd d MMM")));
        for (int c = 0; c < projects.size(); ++c) {
            // value() gives 0 for a project without time on that day, and the cell is then left
            // blank instead of showing a zero duration.
            const qint64 seconds = day.secondsByProject.value(projects.at(c));
            _grid->setItem(r, c, cell(seconds ? duration(seconds) : QString()));
        }
        _grid->setItem(r, int(projects.size()), cell(duration(day.total), true));
    }
    rows.append(QStringLiteral("Week Total"));
    // Adds up the project totals for the bottom right corner, while reload gets the title's figure
    // from the day totals.
    qint64 all = 0;
    for (int c = 0; c < projects.size(); ++c) {
        _grid->setItem(int(days.size()), c, cell(duration(totals.value(projects.at(c))), true));
        all += totals.value(projects.at(c));
    }
    _grid->setItem(int(days.size()), int(projects.size()), cell(duration(all), true));
    _grid->setVerticalHeaderLabels(rows);
    // With no current cell both are -1 and nothing is restored. Otherwise the position is held
    // inside the new table: column 4 in a week that now has 2 projects, so 3 columns, becomes
    // min(4, 2) = 2, the Day Total.
    if (row >= 0 && column >= 0)
        _grid->setCurrentCell(std::min(row, _grid->rowCount() - 1),
                              std::min(column, _grid->columnCount() - 1));
}

// Rebuilds the day rows with their intervals beneath them, and keeps the selection and scroll
// position across the rebuild so that a refresh on each beat does not disturb the user.
void ZRHistoryWindow::_fillList(const QList<ZRJournalInterval>& intervals)
{
    // Has to be read before clear() deletes the rows. The id can be found again among the new
    // rows, where an item pointer would dangle.
    const std::optional<qint64> selected = _selectedIntervalId();
    const int scroll = _list->verticalScrollBar()->value();
    const std::optional<qint64> open = _keeper ? _keeper->openIntervalId() : std::nullopt;
    _list->clear();
    QTreeWidgetItem* current = nullptr;
    for (const ZRHistoryTotals::Day& day :
         ZRHistoryTotals::byDay(intervals, _monday, _monday.addDays(6))) {
        auto* dayItem = new QTreeWidgetItem(_list);
        dayItem->setText(0, QLocale().toString(day.date, QStringLiteral("dddd d MMMM")));
        dayItem->setText(3, duration(day.total));
        dayItem->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        dayItem->setFirstColumnSpanned(false);
        QFont font = dayItem->font(0);
        font.setBold(true);
        for (int c = 0; c < 4; ++c)
            dayItem->setFont(c, font);
        // The day includes its first second and excludes the next day's, so an interval that
        // starts exactly at midnight is listed under the new day alone.
        const qint64 begins = ZRHistoryTotals::startOfDayUtc(day.date);
        const qint64 ends = ZRHistoryTotals::startOfDayUtc(day.date.addDays(1));
        // Each interval under the day it started on (or the week's first day).
        for (const ZRJournalInterval& interval : intervals) {
            const bool startsHere = interval.start.utc >= begins && interval.start.utc < ends;
            // An interval from 23:30 on the eve of the week to 00:30 starts on none of the days
            // shown. It is put under the first day, or it would be missing from the list.
            const bool carriedIn = day.date == _monday && interval.start.utc < begins;
            if (!startsHere && !carriedIn)
                continue;
            auto* item = new QTreeWidgetItem(dayItem);
            const bool live = open && *open == interval.id;
            item->setText(0, interval.projectName);
            item->setText(1, clockTime(interval.start));
            // The end of the open interval was already set to the present by _weekIntervals; the
            // word replaces it here, while the tooltip still gives the moment.
            item->setText(2, live ? QStringLiteral("now") : clockTime(interval.end));
            // This is the length of the whole interval, even if it runs past midnight, since it is
            // listed under one day only.
            item->setText(3, duration(interval.seconds()));
            item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
            item->setData(0, kIntervalIdRole, interval.id);
            item->setToolTip(1, interval.start.isoText());
            item->setToolTip(2, interval.end.isoText());
            if (selected && *selected == interval.id)
                current = item;
        }
        dayItem->setExpanded(true);
    }
    // If the selected interval was deleted or belongs to another week, no row is made current
    // here.
    if (current)
        _list->setCurrentItem(current);
    // Comes after setCurrentItem, which may scroll the list to bring the row into view.
    _list->verticalScrollBar()->setValue(scroll);
}

// Empty both when no row is current and when the current row is a day heading, so callers need a
// single check.
std::optional<qint64> ZRHistoryWindow::_selectedIntervalId() const
{
    const QTreeWidgetItem* item = _list->currentItem();
    if (!item)
        return std::nullopt;
    const QVariant id = item->data(0, kIntervalIdRole);
    return id.isValid() ? std::optional(id.toLongLong()) : std::nullopt;
}

void ZRHistoryWindow::_complain(const QString& message, const QString& informative)
{
    velmora::Alert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    velmora::PlatformServices::current().alerts().run(alert);
}

void ZRHistoryWindow::editSelectedInterval()
{
    // The id is kept rather than the row, because a beat can run reload while the dialog is open
    // and replace every row.
    const std::optional<qint64> id = _selectedIntervalId();
    if (!id || !_keeper)
        return;
    // Read from the journal instead of the row's text. If the interval no longer exists, nothing
    // is opened.
    const std::optional<ZRJournalInterval> interval = _keeper->journal().interval(*id);
    if (!interval)
        return;
    ZRHistoryIntervalDialog dialog(*interval, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString why;
    // The keeper may refuse the new times; it then fills in the reason, which is shown to the
    // user.
    if (!_keeper->moveInterval(*id, dialog.start(), dialog.end(), &why))
        _complain(QStringLiteral("The interval was not changed."), why);
}

void ZRHistoryWindow::deleteSelectedInterval()
{
    // The tab is checked too, as the Delete key also works over the grid, where the list's current
    // row is out of sight.
    const std::optional<qint64> id = _selectedIntervalId();
    if (!id || !_keeper || _tabs->currentWidget() != _list)
        return;
    const std::optional<ZRJournalInterval> interval = _keeper->journal().interval(*id);
    if (!interval)
        return;
    velmora::Alert question;
    question.messageText = QStringLiteral("Delete this interval?");
    question.informativeText =
        QStringLiteral("%1 on \"%2\", from %3 to %4, will be taken off the project's time.")
            .arg(duration(interval->seconds()), interval->projectName,
                 interval->start.toDateTime().toLocalTime().toString(
                     QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 interval->end.toDateTime().toLocalTime().toString(
                     QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Delete is the default button, so only AlertResponse::Default goes ahead below; any other
    // answer leaves the interval alone.
    question.defaultButton = QStringLiteral("Delete");
    question.alternateButton = QStringLiteral("Cancel");
    question.destructiveResponse = velmora::AlertResponse::Default;
    if (velmora::PlatformServices::current().alerts().run(question).response !=
        velmora::AlertResponse::Default)
        return;
    QString why;
    if (!_keeper->deleteInterval(*id, &why))
        _complain(QStringLiteral("The interval was not deleted."), why);
}

void ZRHistoryWindow::exportWeek()
{
    if (!_keeper)
        return;
    const QDate sunday = _monday.addDays(6);
    QString chosenFilter;
    const QString csvFilter = QStringLiteral("CSV (*.csv)");
    const QString jsonFilter = QStringLiteral("JSON (*.json)");
    // For a _monday of 2024-05-13 this suggests velmora-2024-05-13-to-2024-05-19.csv.
    const QString suggested = QStringLiteral("velmora-%1-to-%2.csv")
                                  .arg(_monday.toString(Qt::ISODate), sunday.toString(Qt::ISODate));
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export History"), suggested,
                                     csvFilter + QStringLiteral(";;") + jsonFilter, &chosenFilter);
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // Either sign is enough: a name ending in .json gives JSON even under the CSV filter.
    // Everything else becomes CSV.
    const bool json = chosenFilter == jsonFilter || path.endsWith(QLatin1String(".json"));
    // The JSON export takes the whole range while CSV needs only its intervals, so just that part
    // is replaced by the list the window shows.
    ZRHistoryExport::Range range = ZRHistoryExport::read(_keeper->journal(), _monday, sunday);
    range.intervals = _weekIntervals(); // with the interval under way up to now
    const QByteArray bytes = json ? ZRHistoryExport::json(range, _monday, sunday)
                                  : ZRHistoryExport::csv(range.intervals);
    // QSaveFile writes to a temporary file and replaces the target only on commit(). If opening
    // fails or the write falls short, commit() is not reached and an existing file keeps its
    // contents.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        _complain(QStringLiteral("The history was not exported."),
                  QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()));
}
