#pragma once

#include "ZRJournalRecords.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// Day and week totals of intervals, in the local time zone of the one who looks: an
// interval across midnight counts on both days, and a day with a daylight-saving
// change is 23 or 25 hours long.
class ZRHistoryTotals
{
public:
    struct Day
    {
        QDate date;
        QHash<qint64, qint64> secondsByProject;
        qint64 total = 0;
    };

    // The UTC second at which the local day begins.
    static qint64 startOfDayUtc(const QDate& day);
    // The Monday of the day's week.
    static QDate weekStart(const QDate& day);

    // One Day for each date from `from` to `to` (both included), empty days included.
    static QList<Day> byDay(const QList<ZRJournalInterval>& intervals, const QDate& from,
                            const QDate& to);
    // The projects' names as the intervals carry them, by project id.
    static QHash<qint64, QString> projectNames(const QList<ZRJournalInterval>& intervals);
    // Sum over the days, by project.
    static QHash<qint64, qint64> sum(const QList<Day>& days);
};
