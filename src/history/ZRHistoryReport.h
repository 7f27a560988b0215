#pragma once

#include "ZRHistoryTotals.h"

#include <QString>

class ZRJournal;

// The totals of a day or a week as a plain-text table: a row per project (by name), a
// column per day, and the totals; times as the timer shows them ("hh:mm:ss").
class ZRHistoryReport
{
public:
    static QString dayTable(const ZRJournal& journal, const QDate& day);
    static QString weekTable(const ZRJournal& journal, const QDate& anyDayOfWeek);
    // The table of the given days (one column each, and a total column when more than one).
    static QString table(const QList<ZRHistoryTotals::Day>& days,
                         const QHash<qint64, QString>& names);
};
