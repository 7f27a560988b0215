/*
 * Cuts intervals at local midnights and adds up the pieces by day and project; sum() then folds
 * those days into one total per project.
 */
#include "ZRHistoryTotals.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>

qint64 ZRHistoryTotals::startOfDayUtc(const QDate& day)
{
    return day.startOfDay().toSecsSinceEpoch();
}

QDate ZRHistoryTotals::weekStart(const QDate& day)
{
    // Qt counts Monday as 1 and Sunday as 7, so a Wednesday (3) goes back two days.
    return day.addDays(1 - day.dayOfWeek());
}

QList<ZRHistoryTotals::Day> ZRHistoryTotals::byDay(const QList<ZRJournalInterval>& intervals,
                                                   const QDate& from, const QDate& to)
{
    QList<Day> days;
    for (QDate date = from; date <= to; date = date.addDays(1)) {
        Day day;
        day.date = date;
        const qint64 begins = startOfDayUtc(date);
        const qint64 ends = startOfDayUtc(date.addDays(1));
        for (const ZRJournalInterval& interval : intervals) {
            // The part of the interval inside this day: 23:00 to 01:30 gives 3600 seconds to the
            // first day and 5400 to the next.
            const qint64 seconds =
                std::min(interval.end.utc, ends) - std::max(interval.start.utc, begins);
            // Skipping before the hash is touched keeps projects without time that day out of
            // secondsByProject.
            if (seconds <= 0)
                continue;
            day.secondsByProject[interval.projectId] += seconds;
            day.total += seconds;
        }
        days.append(day);
    }
    return days;
}

QHash<qint64, QString> ZRHistoryTotals::projectNames(const QList<ZRJournalInterval>& intervals)
{
    QHash<qint64, QString> names;
    for (const ZRJournalInterval& interval : intervals)
        names.insert(interval.projectId, interval.projectName);
    return names;
}

QHash<qint64, qint64> ZRHistoryTotals::sum(const QList<Day>& days)
{
    QHash<qint64, qint64> totals;
    for (const Day& day : days) {
        for (auto it = day.secondsByProject.cbegin(); it != day.secondsByProject.cend(); ++it)
            totals[it.key()] += it.value();
    }
    return totals;
}
