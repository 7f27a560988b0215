#pragma once

#include "ZRVein.h"

#include <QDate>
#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ZRJournalKeeper;
struct ZRJournalInterval;

// The History window: a week at a time, as a grid (days down, projects across, with
// the day and week totals) or as the intervals of each day. An interval's start and
// end can be changed, or the interval deleted; the project's total follows. The
// interval under way grows live. Worked entirely from the keyboard:
//   Alt+Left / Alt+Right  the week before / after      Alt+Home  this week
//   Ctrl+Tab              grid / intervals              Return    change the interval
//   Delete                delete the interval           Ctrl+E    export the week
class ZRHistoryWindow : public QWidget, public ZRVein
{
    Q_OBJECT
public:
    explicit ZRHistoryWindow(ZRJournalKeeper* keeper, QWidget* parent = nullptr);
    ~ZRHistoryWindow() override;

    QDate weekShown() const { return _monday; }
    void showWeek(const QDate& anyDay);
    void showIntervals(bool intervals);
    void heartbeat(const std::optional<QString>& timeText) override;

    // For the tests: the widgets as the user sees them.
    QTableWidget* grid() const { return _grid; }
    QTreeWidget* intervalList() const { return _list; }
    QString statusText() const;

public slots:
    void reload();
    void editSelectedInterval();
    void deleteSelectedInterval();
    void exportWeek();

private:
    std::optional<qint64> _selectedIntervalId() const;
    QList<ZRJournalInterval> _weekIntervals() const;
    void _fillGrid(const QList<ZRJournalInterval>& intervals);
    void _fillList(const QList<ZRJournalInterval>& intervals);
    void _complain(const QString& message, const QString& informative);

    ZRJournalKeeper* _keeper;
    QDate _monday;
    QLabel* _title = nullptr;
    QLabel* _status = nullptr;
    QTabWidget* _tabs = nullptr;
    QTableWidget* _grid = nullptr;
    QTreeWidget* _list = nullptr;
    QPushButton* _editButton = nullptr;
    QPushButton* _deleteButton = nullptr;
};
