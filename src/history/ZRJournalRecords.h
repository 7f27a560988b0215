#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

// A moment as the journal keeps it: UTC seconds and the local offset from UTC that was
// in force then, so that a day's work reads in the hours the user saw on the clock.
struct ZRJournalMoment
{
    qint64 utc = 0;
    int offset = 0; // seconds east of UTC

    static ZRJournalMoment fromDateTime(const QDateTime& when);
    // In the offset it was written with.
    QDateTime toDateTime() const;
    // ISO 8601 with the stored offset, e.g. "2026-03-29T01:30:00+01:00".
    QString isoText() const;
    bool operator==(const ZRJournalMoment&) const = default;
};

// The clock ran on a project from start to end. While it runs the interval is open and
// its end is advanced now and then; the clock's seconds at both ends are kept so that
// the project's total can be followed from interval to interval.
struct ZRJournalInterval
{
    qint64 id = 0;
    qint64 projectId = 0;
    QString projectName;
    ZRJournalMoment start;
    ZRJournalMoment end;
    bool open = false;
    std::uint64_t secondsBefore = 0;
    std::uint64_t secondsAfter = 0;

    qint64 seconds() const { return end.utc > start.utc ? end.utc - start.utc : 0; }
};

// A change of a project's time that is not an interval: a reset, a rounding, an edit,
// idle time taken off or booked elsewhere, an edited or deleted interval, a gap in the
// journal; and a post, which changes nothing but is kept with its outcome.
struct ZRJournalEntry
{
    qint64 id = 0;
    qint64 projectId = 0;
    QString projectName;
    ZRJournalMoment at;
    QString kind;
    std::uint64_t secondsBefore = 0;
    std::uint64_t secondsAfter = 0;
    // Posts only: the service's post name, "posted" or "failed", the HTTP status of the
    // service's answer (0 when there was none or it is not known).
    QString service;
    QString outcome;
    int answerStatus = 0;
    QString note;
};

// The kinds of entries.
namespace ZRJournalKind {
inline constexpr const char* reset = "reset";
inline constexpr const char* round = "round";
inline constexpr const char* edit = "edit";
inline constexpr const char* idleRemoved = "idle-removed";
inline constexpr const char* idleReceived = "idle-received";
inline constexpr const char* intervalEdited = "interval-edited";
inline constexpr const char* intervalDeleted = "interval-deleted";
inline constexpr const char* gap = "gap";
// The total after an unclean end, from the recovery record, where the last interval
// had been written a little earlier.
inline constexpr const char* recovered = "recovered";
inline constexpr const char* post = "post";
} // namespace ZRJournalKind

struct ZRJournalProject
{
    qint64 id = 0;
    QString uid;
    QString name;
};
