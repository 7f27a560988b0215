#pragma once

#include "ZRJournalRecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct sqlite3;

// The history journal: one SQLite file in write-ahead-log mode, so that the program can
// write while `velmora report` reads, and a crash loses at most the transaction under
// way. Every statement is prepared and bound; nothing from outside becomes SQL text.
// Writes answer false on failure (lastError() says why); the caller carries on.
class ZRJournal
{
public:
    enum class OpenResult {
        Opened,
        Created,
        // The file was not a readable journal: it was renamed to keptAsidePath() and a
        // new one started.
        ReplacedCorrupt,
        Failed,
    };

    static constexpr int kSchemaVersion = 1;
    // "$XDG_DATA_HOME/Velmora/journal.sqlite"
    static QString defaultFilePath();

    ZRJournal();
    ~ZRJournal();
    ZRJournal(const ZRJournal&) = delete;
    ZRJournal& operator=(const ZRJournal&) = delete;

    // Read-only: nothing is created, repaired or set aside (the command-line reports).
    OpenResult open(const QString& path, bool readOnly = false);
    void close();
    bool isOpen() const { return _db != nullptr; }
    QString filePath() const { return _path; }
    QString lastError() const { return _lastError; }
    QString keptAsidePath() const { return _keptAsidePath; }
    // The last failure was the file being damaged rather than the disk refusing.
    bool lastErrorWasCorruption() const { return _lastErrorWasCorruption; }

    // The project known under the stable uid, its name brought up to date (a rename);
    // created when new.
    std::optional<qint64> projectId(const QString& uid, const QString& name);
    QList<ZRJournalProject> projects() const;
    // The project's intervals, entries and name, gone for good.
    bool forgetProject(const QString& uid);

    std::optional<qint64> openInterval(qint64 projectId, ZRJournalMoment start,
                                       std::uint64_t secondsBefore);
    bool advanceInterval(qint64 intervalId, ZRJournalMoment end, std::uint64_t secondsAfter,
                         bool stillOpen);
    // Closes the intervals left open by a run that ended without closing them (they end
    // where they were last advanced) and answers them.
    QList<ZRJournalInterval> closeLeftOpenIntervals();
    bool moveInterval(qint64 intervalId, ZRJournalMoment start, ZRJournalMoment end);
    // Marks it deleted: it no longer shows, but still counts in check().
    bool deleteInterval(qint64 intervalId);
    bool addEntry(const ZRJournalEntry& entry);

    // Intervals that overlap [fromUtc, toUtc), by start.
    QList<ZRJournalInterval> intervals(qint64 fromUtc, qint64 toUtc) const;
    std::optional<ZRJournalInterval> interval(qint64 intervalId) const;
    // A project's entries (all projects for 0), oldest first.
    QList<ZRJournalEntry> entries(qint64 projectId = 0) const;
    // The project's last post that the service accepted.
    std::optional<ZRJournalEntry> lastSuccessfulPost(qint64 projectId) const;

    // Where a project's total cannot be explained by its journal: following its
    // intervals and entries in time, each must start from the seconds the one before
    // ended with, and the last must end at the total. Reports only; changes nothing.
    struct Disagreement
    {
        QString uid;
        QString projectName;
        std::uint64_t expectedSeconds = 0; // as the journal had it so far
        std::uint64_t foundSeconds = 0;    // what the next step or the total has
        QString where;                     // the moment the chain breaks, or "at the end"
    };
    QList<Disagreement> check(const QHash<QString, std::uint64_t>& totalsByUid) const;

    // Runs the writes in one transaction (many intervals at once: imports, benchmarks).
    bool begin();
    bool commit();
    void rollback();

private:
    class Statement;
    OpenResult _openFile(const QString& path, bool readOnly);
    bool _prepareSchema();
    bool _exec(const char* sql);
    bool _fail(const QString& what);
    void _setAside();

    sqlite3* _db = nullptr;
    QString _path;
    QString _keptAsidePath;
    mutable QString _lastError;
    qint64 _seq = 0; // the order of writing, shared by intervals and entries
    bool _lastErrorWasCorruption = false;
};
