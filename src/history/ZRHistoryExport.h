#pragma once

#include "ZRJournalRecords.h"

#include <QByteArray>
#include <QDate>
#include <QList>

class ZRJournal;

// A date range of the history as a file: CSV (RFC 4180: comma-separated, fields with a
// comma, quote or line break in double quotes, quotes doubled, CRLF line ends; UTF-8;
// ISO 8601 times with the offset they were kept with) or JSON.
class ZRHistoryExport
{
public:
    struct Range
    {
        QList<ZRJournalInterval> intervals;
        QList<ZRJournalEntry> entries;
    };
    // The intervals that overlap the local days from `from` to `to` (both included),
    // whole, and the entries made on those days.
    static Range read(const ZRJournal& journal, const QDate& from, const QDate& to);

    // Columns: project, start, end, seconds.
    static QByteArray csv(const QList<ZRJournalInterval>& intervals);
    // {"from", "to", "intervals": [...], "entries": [...]}
    static QByteArray json(const Range& range, const QDate& from, const QDate& to);

    static QByteArray csvField(const QString& value);
};
