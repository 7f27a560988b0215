/*
 * Turns the journal's intervals into the plain text of a day or week report. The two public entry
 * points work out a date range, ask the journal for the intervals that touch it, let
 * ZRHistoryTotals split them by local day, and pass the result with the project names to table().
 * That method does the layout alone and needs no journal, so it can be given days from elsewhere.
 */
#include "ZRHistoryReport.h"

#include "ZRJournal.h"
#include "ZRTimeTransformer.h"

#include <QStringList>

#include <algorithm>

namespace {

QList<ZRHistoryTotals::Day> daysOf(const ZRJournal& journal, const QDate& from, const QDate& to)
{
    // The journal takes the end of the range as exclusive, so it is the midnight after the last
    // day. A report for the 10th alone asks from the start of the 10th to the start of the 11th.
    const QList<ZRJournalInterval> intervals = journal.intervals(
        ZRHistoryTotals::startOfDayUtc(from), ZRHistoryTotals::startOfDayUtc(to.addDays(1)));
    return ZRHistoryTotals::byDay(intervals, from, to);
}

QHash<qint64, QString> namesOf(const ZRJournal& journal)
{
    QHash<qint64, QString> names;
    for (const ZRJournalProject& project : journal.projects())
        names.insert(project.id, project.name);
    return names;
}

QString time(qint64 seconds)
{
    // A negative count would turn into a huge number in the unsigned cast, so it is shown as zero.
    return ZRTimeTransformer::stringFromSeconds(std::uint64_t(std::max<qint64>(0, seconds)));
}

} // namespace

QString ZRHistoryReport::dayTable(const ZRJournal& journal, const QDate& day)
{
    return table(daysOf(journal, day, day), namesOf(journal));
}

QString ZRHistoryReport::weekTable(const ZRJournal& journal, const QDate& anyDayOfWeek)
{
    const QDate monday = ZRHistoryTotals::weekStart(anyDayOfWeek);
    return table(daysOf(journal, monday, monday.addDays(6)), namesOf(journal));
}

QString ZRHistoryReport::table(const QList<ZRHistoryTotals::Day>& days,
                               const QHash<qint64, QString>& names)
{
    const QHash<qint64, qint64> totals = ZRHistoryTotals::sum(days);
    QList<qint64> projects = totals.keys();
    // The hash gives its keys in no fixed order. The id settles ties between projects of the same
    // name, so that equal data prints the same way.
    std::sort(projects.begin(), projects.end(), [&](qint64 a, qint64 b) {
        return std::pair(names.value(a), a) < std::pair(names.value(b), b);
    });
    const bool withTotal = days.size() > 1;

    QList<QStringList> rows;
    QStringList header{QStringLiteral("Project")};
    for (const ZRHistoryTotals::Day& day : days)
        header.append(days.size() > 1 ? day.date.toString(QStringLiteral("ddd dd"))
                                      : day.date.toString(Qt::ISODate));
    if (withTotal)
        header.append(QStringLiteral("Total"));
    rows.append(header);
    for (qint64 project : projects) {
        QStringList row{names.value(project)};
        for (const ZRHistoryTotals::Day& day : days)
            row.append(time(day.secondsByProject.value(project)));
        if (withTotal)
            row.append(time(totals.value(project)));
        rows.append(row);
    }
    QStringList footer{QStringLiteral("Total")};
    qint64 all = 0;
    for (const ZRHistoryTotals::Day& day : days) {
        footer.append(time(day.total));
        all += day.total;
    }
    if (withTotal)
        footer.append(time(all));
    rows.append(footer);

    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row.at(c).size());
    }
    QString out;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        QStringList cells;
        for (qsizetype c = 0; c < row.size(); ++c)
            cells.append(c == 0 ? row.at(c).leftJustified(widths[c])
                                : row.at(c).rightJustified(widths[c]));
        out += cells.join(QStringLiteral("  ")).trimmed() + QLatin1Char('\n');
        // A rule goes under the header and above the footer. With no projects there are two rows,
        // both tests hit row 0, and a single rule is printed.
        if (r == 0 || r == rows.size() - 2) {
            qsizetype width = 0;
            for (qsizetype w : widths)
                width += w;
            // Two spaces stand between columns: widths 7, 8 and 8 give 23 + 2 * 2 = 27 dashes.
            out += QString(width + 2 * (widths.size() - 1), QLatin1Char('-')) + QLatin1Char('\n');
        }
    }
    return out;
}
