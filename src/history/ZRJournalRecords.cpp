/*
 * Converts journal moments from and to QDateTime and writes them as ISO 8601 text, always in the
 * offset stored with the moment.
 */
#include "ZRJournalRecords.h"

#include <cstdio>
#include <cstdlib>

ZRJournalMoment ZRJournalMoment::fromDateTime(const QDateTime& when)
{
    return {when.toSecsSinceEpoch(), when.offsetFromUtc()};
}

QDateTime ZRJournalMoment::toDateTime() const
{
    return QDateTime::fromSecsSinceEpoch(utc, Qt::OffsetFromUTC, offset);
}

// Written by hand: QDateTime's formatting made up most of a year's export.
QString ZRJournalMoment::isoText() const
{
    const qint64 local = utc + offset;
    // Division in C++ rounds towards zero, so times before 1970 need this shift to land on the
    // earlier day: local -1 gives day -1 and second 86399, which is 23:59:59 on 1969-12-31.
    const qint64 days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    const int seconds = int(local - days * 86400);
    const QDate date = QDate(1970, 1, 1).addDays(days);
    char text[40];
    int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(),
                      date.day(), seconds / 3600, seconds / 60 % 60, seconds % 60);
    if (offset == 0) {
        text[length++] = 'Z';
    } else {
        const int minutes = std::abs(offset) / 60;
        length += std::snprintf(text + length, sizeof text - std::size_t(length), "%c%02d:%02d",
                                offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    return QString::fromLatin1(text, length);
}
