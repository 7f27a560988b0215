#include "ZRJournalRecords.h"

ZRJournalMoment ZRJournalMoment::fromDateTime(const QDateTime& when)
{
    return {when.toSecsSinceEpoch(), when.offsetFromUtc()};
}

QDateTime ZRJournalMoment::toDateTime() const
{
    return QDateTime::fromSecsSinceEpoch(utc, Qt::OffsetFromUTC, offset);
}

QString ZRJournalMoment::isoText() const
{
    return toDateTime().toString(Qt::ISODate);
}
