#pragma once

#include <QDateTime>
#include <QDialog>

class QDateTimeEdit;
struct ZRJournalInterval;

// Changes an interval's start and end (to the second, in local time).
class ZRHistoryIntervalDialog : public QDialog
{
    Q_OBJECT
public:
    ZRHistoryIntervalDialog(const ZRJournalInterval& interval, QWidget* parent = nullptr);

    QDateTime start() const;
    QDateTime end() const;
    void setRange(const QDateTime& start, const QDateTime& end);

private:
    QDateTimeEdit* _start = nullptr;
    QDateTimeEdit* _end = nullptr;
};
