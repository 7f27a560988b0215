#pragma once

#include "ZRJournal.h"
#include "ZRVein.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

class QVTaskNodeData;

// Keeps the history journal in step with the clock: a start opens an interval on the
// current project, a stop (also the one before a switch, a post or a quit) closes it,
// and while the clock runs the interval's end is advanced on the clock's own tick every
// 30 seconds, so a crash or power cut leaves it at most that much short. Changes that
// are not intervals are written as entries with the seconds before and after.
//
// The journal is optional to the rest: when it cannot be written the clock and the
// totals go on, the user is told once, and the next write that works marks the gap.
class ZRJournalKeeper : public QObject, public ZRVein
{
    Q_OBJECT
public:
    struct Host
    {
        // The current project's record, or none.
        std::function<QVTaskNodeData*()> currentRecord;
        // Writes the library (and the clock into the current record) to disk.
        std::function<void()> saveTimes;
        // An alert; the keeper calls it at most once per run for its own trouble.
        std::function<void(const QString& message, const QString& informative)> tell;
    };
    using Now = std::function<QDateTime()>;

    explicit ZRJournalKeeper(Host host, const QString& path = ZRJournal::defaultFilePath(),
                             QObject* parent = nullptr);
    ~ZRJournalKeeper() override;

    // Where "now" comes from (tests set a fixed or moving clock).
    void setNow(Now now) { _now = std::move(now); }
    ZRJournal& journal() { return _journal; }
    bool isWriting() const { return !_trouble; }
    std::optional<qint64> openIntervalId() const
    {
        return _open ? std::optional(_open->id) : std::nullopt;
    }
    QDateTime now() const { return _now(); }

    void heartbeat(const std::optional<QString>& timeText) override;
    // A start or stop of the clock (the heartbeat-changed notification).
    void clockChanged();
    // A clean end: the open interval is closed.
    void finish();

    // A change of a project's time that is not an interval (a ZRJournalKind); the
    // current project when no record is given.
    void noteChange(const char* kind, std::uint64_t before, std::uint64_t after,
                    QVTaskNodeData* record = nullptr, const QString& note = {});
    void notePost(const QString& service, std::uint64_t seconds, bool posted, int answerStatus);
    // When the current project's last accepted post sent these very seconds: its moment.
    std::optional<QDateTime> alreadyPosted(std::uint64_t seconds);

    // Editing the history: the project's total follows by the change in the interval's
    // length (never below zero), and the change is journalled. The open interval cannot
    // be changed. False with *why when nothing was changed.
    bool moveInterval(qint64 intervalId, const QDateTime& start, const QDateTime& end,
                      QString* why);
    bool deleteInterval(qint64 intervalId, QString* why);

    // Those of the records that have a history in the journal.
    QList<QVTaskNodeData*> withHistory(const QList<QVTaskNodeData*>& records) const;
    // Removes their history (the user asked for it when removing the projects).
    bool forget(const QList<QVTaskNodeData*>& records, QString* why);

    // Projects' totals by their history id, as the check wants them.
    QHash<QString, std::uint64_t> totalsByID() const;

    static constexpr int kSecondsBetweenWrites = 30;

signals:
    // The journal's contents changed (a History window reloads).
    void changed();

private:
    struct OpenInterval
    {
        qint64 id = 0;
        QString uid;
    };
    struct LastGood
    {
        ZRJournalMoment at;
        QString uid;
        std::uint64_t seconds = 0;
    };
    ZRJournalMoment _moment() const { return ZRJournalMoment::fromDateTime(_now()); }
    std::optional<qint64> _projectIdFor(QVTaskNodeData& record, QString* uid);
    void _openInterval();
    void _closeInterval();
    void _advance(bool stillOpen);
    bool _ready();
    bool _written(bool ok);
    void _closeLeftOpen();
    // Writes the entry on the record's project, now.
    void _addEntry(QVTaskNodeData* record, ZRJournalEntry entry);
    std::uint64_t _totalOf(QVTaskNodeData* record) const;
    void _setTotal(QVTaskNodeData* record, std::uint64_t seconds);
    bool _changeInterval(qint64 intervalId, std::optional<std::pair<QDateTime, QDateTime>> moveTo,
                         QString* why);
    void _tellOnce(const QString& message, const QString& informative);

    Host _host;
    QString _path;
    ZRJournal _journal;
    Now _now = [] { return QDateTime::currentDateTime(); };
    std::optional<OpenInterval> _open;
    std::optional<LastGood> _lastGood;
    int _ticksSinceWrite = 0;
    bool _trouble = false;
    bool _told = false;
    bool _finished = false;
};
