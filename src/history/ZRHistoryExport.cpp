/*
 * Picks the records of a range of days out of the journal and turns them into CSV or JSON bytes;
 * saving them is left to the caller. read gathers a Range, of which csv takes the intervals alone
 * and json takes everything. The dates given to json are written out as they are, not checked
 * against the records, so they should be the ones read was given.
 */
#include "ZRHistoryExport.h"

#include "ZRHistoryTotals.h"
#include "ZRJournal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

ZRHistoryExport::Range ZRHistoryExport::read(const ZRJournal& journal, const QDate& from,
                                             const QDate& to)
{
    const qint64 begins = ZRHistoryTotals::startOfDayUtc(from);
    // The range ends before the start of the following day, so the last day counts in full: from
    // and to both on 1 March cover everything up to, but not including, the start of 2 March.
    const qint64 ends = ZRHistoryTotals::startOfDayUtc(to.addDays(1));
    Range range;
    range.intervals = journal.intervals(begins, ends);
    for (const ZRJournalEntry& entry : journal.entries()) {
        if (entry.at.utc >= begins && entry.at.utc < ends)
            range.entries.append(entry);
    }
    return range;
}

QByteArray ZRHistoryExport::csvField(const QString& value)
{
    QByteArray utf8 = value.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8;
    // Inner quotes are doubled before the outer ones are added, or those would be doubled as well:
    // A "B" becomes "A ""B""".
    utf8.replace("\"", "\"\"");
    return '"' + utf8 + '"';
}

QByteArray ZRHistoryExport::csv(const QList<ZRJournalInterval>& intervals)
{
    QByteArray out = "project,start,end,seconds\r\n";
    for (const ZRJournalInterval& interval : intervals) {
        // Only the project's name is free text that may need quoting. An interval still open looks
        // like any other here; json marks it.
        out += csvField(interval.projectName) + ',' + interval.start.isoText().toLatin1() + ',' +
               interval.end.isoText().toLatin1() + ',' + QByteArray::number(interval.seconds()) +
               "\r\n";
    }
    return out;
}

QByteArray ZRHistoryExport::json(const Range& range, const QDate& from, const QDate& to)
{
    QJsonArray intervals;
    for (const ZRJournalInterval& interval : range.intervals) {
        intervals.append(QJsonObject{
            {QStringLiteral("project"), interval.projectName},
            {QStringLiteral("start"), interval.start.isoText()},
            {QStringLiteral("end"), interval.end.isoText()},
            {QStringLiteral("seconds"), interval.seconds()},
            {QStringLiteral("open"), interval.open},
        });
    }
    QJsonArray entries;
    for (const ZRJournalEntry& entry : range.entries) {
        QJsonObject object{
            {QStringLiteral("project"), entry.projectName},
            {QStringLiteral("at"), entry.at.isoText()},
            {QStringLiteral("kind"), entry.kind},
            // As numbers: whole seconds stay exact far beyond any clock's reach (2^53).
            {QStringLiteral("secondsBefore"), qint64(entry.secondsBefore)},
            {QStringLiteral("secondsAfter"), qint64(entry.secondsAfter)},
        };
        // These three keys appear for posts alone, and a note only when there is one, so a reader
        // must treat them as optional.
        if (entry.kind == QLatin1String(ZRJournalKind::post)) {
            object.insert(QStringLiteral("service"), entry.service);
            object.insert(QStringLiteral("outcome"), entry.outcome);
            object.insert(QStringLiteral("answerStatus"), entry.answerStatus);
        }
        if (!entry.note.isEmpty())
            object.insert(QStringLiteral("note"), entry.note);
        entries.append(object);
    }
    const QJsonObject root{
        {QStringLiteral("from"), from.toString(Qt::ISODate)},
        {QStringLiteral("to"), to.toString(Qt::ISODate)},
        {QStringLiteral("intervals"), intervals},
        {QStringLiteral("entries"), entries},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
