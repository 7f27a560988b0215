/*
 * Keeps the history of projects in an SQLite file: timed intervals and single entries, each with
 * the project's total before and after it. open() checks the file, sets up the schema and reads
 * the last write number; the other methods need that connection and answer false, nothing or an
 * empty list without it. Calls go through Statement, which holds on to the first error, and
 * _fail() turns that into lastError(). Intervals and entries take their numbers from one counter,
 * _seq, and check() follows that order to see whether the totals still join up.
 */
#include "ZRJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace {

// Seconds beyond the signed range cannot be stored; no clock gets there.
qint64 stored(std::uint64_t seconds)
{
    // Without the limit a value of 2^63 or more would be stored as a negative number, and
    // intervalFromRow() would read it back as 0.
    return static_cast<qint64>(
        std::min<std::uint64_t>(seconds, std::numeric_limits<qint64>::max()));
}

// An extended result code carries its primary code in the low eight bits: SQLITE_CORRUPT_INDEX is
// 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
bool isCorruption(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// _prepareSchema() runs the whole list, in one transaction, on a file whose version is below
// kSchemaVersion. A plain CREATE fails when the table is already there, so a change for existing
// files needs steps of its own and not just an edit here.
const char* const kSchema[] = {
    "CREATE TABLE projects(id INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE, "
    "name TEXT NOT NULL)",
    "CREATE TABLE intervals(id INTEGER PRIMARY KEY, "
    "project INTEGER NOT NULL REFERENCES projects(id), "
    "start_utc INTEGER NOT NULL, start_offset INTEGER NOT NULL, "
    "end_utc INTEGER NOT NULL, end_offset INTEGER NOT NULL, "
    "is_open INTEGER NOT NULL DEFAULT 0, "
    "seconds_before INTEGER NOT NULL, seconds_after INTEGER NOT NULL, "
    "deleted INTEGER NOT NULL DEFAULT 0, seq INTEGER NOT NULL)",
    "CREATE INDEX intervals_by_start ON intervals(start_utc)",
    "CREATE INDEX intervals_by_project ON intervals(project, start_utc)",
    "CREATE TABLE entries(id INTEGER PRIMARY KEY, "
    "project INTEGER NOT NULL REFERENCES projects(id), "
    "at_utc INTEGER NOT NULL, at_offset INTEGER NOT NULL, kind TEXT NOT NULL, "
    "seconds_before INTEGER NOT NULL, seconds_after INTEGER NOT NULL, "
    "service TEXT, outcome TEXT, answer_status INTEGER, note TEXT, seq INTEGER NOT NULL)",
    "CREATE INDEX entries_by_project ON entries(project, at_utc)",
};

// intervalFromRow() reads these columns by number, so the two must change together. Deleted rows
// are not filtered here; a query that must hide them adds that to its WHERE. The space at the end
// lets the clause be appended directly.
const char* const kIntervalColumns =
    "SELECT i.id, i.project, p.name, i.start_utc, i.start_offset, i.end_utc, i.end_offset, "
    "i.is_open, i.seconds_before, i.seconds_after FROM intervals i "
    "JOIN projects p ON p.id = i.project ";
// Tied in the same way to the column numbers in entryFromRow().
const char* const kEntryColumns =
    "SELECT e.id, e.project, p.name, e.at_utc, e.at_offset, e.kind, e.seconds_before, "
    "e.seconds_after, e.service, e.outcome, e.answer_status, e.note FROM entries e "
    "JOIN projects p ON p.id = e.project ";

} // namespace

// One prepared statement, finalised when it goes out of scope.
class ZRJournal::Statement
{
public:
    // A failed prepare leaves _stmt null and the error in _code. The binds and step() then do
    // nothing, so a whole chain of calls can be checked once at its end.
    Statement(sqlite3* db, const QByteArray& sql) : _db(db)
    {
        _code = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return _code == SQLITE_OK || _code == SQLITE_ROW || _code == SQLITE_DONE; }
    int code() const { return _code; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(_db)); }

    // Parameters count from 1 and each call fills the next one, so the calls must come in the
    // order of the question marks in the SQL.
    Statement& bind(qint64 value)
    {
        if (ok())
            _code = sqlite3_bind_int64(_stmt, ++_index, value);
        return *this;
    }
    Statement& bind(const QString& text)
    {
        if (!ok())
            return *this;
        // A null string becomes SQL NULL while an empty one stays empty text, and text() keeps the
        // difference on the way back. In a NOT NULL column, such as a project's name, a null
        // string makes the write fail.
        if (text.isNull()) {
            _code = sqlite3_bind_null(_stmt, ++_index);
        } else {
            const QByteArray utf8 = text.toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, because utf8 is gone at the end of
            // this block, before the statement runs.
            _code = sqlite3_bind_text(_stmt, ++_index, utf8.constData(), int(utf8.size()),
                                      SQLITE_TRANSIENT);
        }
        return *this;
    }
    // True while there is a row; false at the end or on an error (see ok()).
    bool step()
    {
        if (!ok())
            return false;
        // ok() also accepts SQLITE_DONE, so another call after the end would start the statement
        // again. Callers stop at the first false.
        _code = sqlite3_step(_stmt);
        return _code == SQLITE_ROW;
    }
    // Runs a statement that answers no rows.
    bool run()
    {
        step();
        return _code == SQLITE_DONE;
    }
    qint64 integer(int column) const { return sqlite3_column_int64(_stmt, column); }
    QString text(int column) const
    {
        // The text is fetched before its length: this call may convert the value to UTF-8, and the
        // byte count has to be that of the converted form.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
        return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(_stmt, column)) : QString();
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
    int _code = SQLITE_OK;
    int _index = 0;
};

namespace {

// A template because Statement is private to ZRJournal and a free function cannot name it; the
// type is deduced from the argument instead.
template <class Statement> ZRJournalInterval intervalFromRow(const Statement& row)
{
    ZRJournalInterval interval;
    interval.id = row.integer(0);
    interval.projectId = row.integer(1);
    interval.projectName = row.text(2);
    interval.start = {row.integer(3), int(row.integer(4))};
    interval.end = {row.integer(5), int(row.integer(6))};
    interval.open = row.integer(7) != 0;
    interval.secondsBefore = std::uint64_t(std::max<qint64>(0, row.integer(8)));
    interval.secondsAfter = std::uint64_t(std::max<qint64>(0, row.integer(9)));
    return interval;
}

template <class Statement> ZRJournalEntry entryFromRow(const Statement& row)
{
    ZRJournalEntry entry;
    entry.id = row.integer(0);
    entry.projectId = row.integer(1);
    entry.projectName = row.text(2);
    entry.at = {row.integer(3), int(row.integer(4))};
    entry.kind = row.text(5);
    entry.secondsBefore = std::uint64_t(std::max<qint64>(0, row.integer(6)));
    entry.secondsAfter = std::uint64_t(std::max<qint64>(0, row.integer(7)));
    entry.service = row.text(8);
    entry.outcome = row.text(9);
    // A NULL status reads as 0.
    entry.answerStatus = int(row.integer(10));
    entry.note = row.text(11);
    return entry;
}

} // namespace

QString ZRJournal::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Velmora/journal.sqlite");
}

ZRJournal::ZRJournal() = default;

ZRJournal::~ZRJournal()
{
    close();
}

// sqlite3_close() refuses while a prepared statement is still alive, so each Statement must be out
// of scope by now. Calling this twice does no harm.
void ZRJournal::close()
{
    if (_db)
        sqlite3_close(_db);
    _db = nullptr;
}

// Reads the error from the connection, so it has to run before close() or any other call on _db
// replaces it. It answers false so that callers can write "|| _fail(...)" and return the result.
bool ZRJournal::_fail(const QString& what)
{
    const int code = _db ? sqlite3_extended_errcode(_db) : SQLITE_CANTOPEN;
    _lastErrorWasCorruption = isCorruption(code);
    _lastError =
        what + QStringLiteral(": ") +
        (_db ? QString::fromUtf8(sqlite3_errmsg(_db)) : QString::fromUtf8(sqlite3_errstr(code)));
    return false;
}

bool ZRJournal::_exec(const char* sql)
{
    Statement statement(_db, QByteArray(sql));
    while (statement.step()) {
    } // a PRAGMA answers a row
    // The first three words of the SQL name the step in the message, such as "UPDATE intervals
    // SET".
    return statement.code() == SQLITE_DONE ||
           _fail(QString::fromLatin1(sql).section(QLatin1Char(' '), 0, 2));
}

ZRJournal::OpenResult ZRJournal::open(const QString& path, bool readOnly)
{
    close();
    _path = path;
    _keptAsidePath.clear();
    // Asked before _openFile(), which may create the file. Only a file that was there, was opened
    // for writing and failed as damaged is set aside; one that was merely busy stays where it is.
    const bool existed = QFileInfo::exists(path);
    OpenResult result = _openFile(path, readOnly);
    if (result != OpenResult::Failed || readOnly || !existed || !_lastErrorWasCorruption)
        return result;
    // A damaged file is kept for whoever wants to look at it; the new one starts empty.
    _setAside();
    result = _openFile(path, readOnly);
    return result == OpenResult::Failed ? result : OpenResult::ReplacedCorrupt;
}

ZRJournal::OpenResult ZRJournal::_openFile(const QString& path, bool readOnly)
{
    close();
    const bool existed = QFileInfo::exists(path);
    // SQLite creates the file but not the directories above it.
    if (!readOnly)
        QDir().mkpath(QFileInfo(path).absolutePath());
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &_db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still hands back a connection that holds the error, so the message
        // is taken first and the connection closed after.
        _fail(QStringLiteral("opening %1").arg(path));
        close();
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(_db, 1);
    // Another process (the command line, a second look) may hold a read lock briefly.
    sqlite3_busy_timeout(_db, 2000);
    bool ok = true;
    {
        // The check comes before anything is written and stops at the first problem found. The
        // block ends the statement before the journal mode is changed or the file closed, as an
        // open statement would get in the way of both.
        Statement check(_db, "PRAGMA quick_check(1)");
        ok = check.step() && check.text(0) == QLatin1String("ok");
        if (!ok) {
            if (check.ok()) { // it answered, and what it found is damage
                _lastErrorWasCorruption = true;
                _lastError = QStringLiteral("%1 is damaged: %2").arg(path, check.text(0));
            } else {
                _fail(QStringLiteral("reading %1").arg(path));
            }
        }
    }
    // In write-ahead mode NORMAL syncs at checkpoints and not at each commit: quicker writes,
    // while a power cut may undo the latest commits but leaves the file consistent.
    if (ok && !readOnly)
        ok = _exec("PRAGMA journal_mode=WAL") && _exec("PRAGMA synchronous=NORMAL") &&
             _prepareSchema();
    if (ok && !readOnly) {
        // Numbering goes on after the highest number in either table: with 41 in intervals and 44
        // in entries, the next write gets 45. The coalesce is needed because max() of two values
        // is NULL when one of them is, as with an empty table.
        Statement last(_db, "SELECT max(coalesce((SELECT max(seq) FROM intervals), 0), "
                            "coalesce((SELECT max(seq) FROM entries), 0))");
        ok = last.step() || _fail(QStringLiteral("reading %1").arg(path));
        _seq = ok ? last.integer(0) : 0;
    }
    if (ok && readOnly) {
        // An SQLite file whose version was never set answers 0, so one that never got the schema
        // is refused.
        Statement version(_db, "PRAGMA user_version");
        ok = version.step() && version.integer(0) >= 1;
        if (!ok)
            _lastError = QStringLiteral("%1 holds no history").arg(path);
    }
    if (!ok) {
        close();
        return OpenResult::Failed;
    }
    return existed ? OpenResult::Opened : OpenResult::Created;
}

bool ZRJournal::_prepareSchema()
{
    Statement version(_db, "PRAGMA user_version");
    if (!version.step())
        return _fail(QStringLiteral("reading the journal's version"));
    const qint64 found = version.integer(0);
    if (found == kSchemaVersion)
        return true;
    // A newer file is refused before anything in its schema is touched.
    if (found > kSchemaVersion) {
        _lastError =
            QStringLiteral("%1 was written by a newer Velmora (version %2)").arg(_path).arg(found);
        return false;
    }
    // PRAGMA cannot be bound; the version is our own constant.
    const QByteArray setVersion = "PRAGMA user_version=" + QByteArray::number(kSchemaVersion);
    // The tables and the version number are committed together, so a run that stops halfway leaves
    // no tables under version 0 to trip the next attempt.
    if (!_exec("BEGIN IMMEDIATE"))
        return false;
    bool ok = true;
    for (const char* sql : kSchema)
        ok = ok && _exec(sql);
    ok = ok && _exec(setVersion.constData()) && _exec("COMMIT");
    // Called directly and not through _exec(), so that the message of the step that failed stays
    // in _lastError.
    if (!ok)
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// Moves the file out of the way under a name with the current UTC time. The connection is closed
// first so that SQLite no longer works on the files being renamed.
void ZRJournal::_setAside()
{
    close();
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = _path + QStringLiteral(".damaged-") + stamp;
    // A second damaged file within the same second gets "-2" at the end, the next one "-3".
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = _path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    QFile::rename(_path, aside);
    // The side files go along under the matching name: they belong to the old database, and the
    // new one must not find them under its own.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = _path + QLatin1String(suffix);
        if (QFileInfo::exists(side))
            QFile::rename(side, aside + QLatin1String(suffix));
    }
    _keptAsidePath = aside;
}

// Looks the project up by uid and inserts it only when the search ended without a row and without
// an error. The comma in the failing returns records the error first and then answers nothing.
std::optional<qint64> ZRJournal::projectId(const QString& uid, const QString& name)
{
    if (!_db)
        return std::nullopt;
    {
        Statement find(_db, "SELECT id, name FROM projects WHERE uid = ?");
        find.bind(uid);
        if (find.step()) {
            const qint64 id = find.integer(0);
            // An unchanged name costs no write.
            if (find.text(1) != name) {
                Statement rename(_db, "UPDATE projects SET name = ? WHERE id = ?");
                if (!rename.bind(name).bind(id).run())
                    return _fail(QStringLiteral("renaming a project")), std::nullopt;
            }
            return id;
        }
        if (!find.ok())
            return _fail(QStringLiteral("finding a project")), std::nullopt;
    }
    Statement insert(_db, "INSERT INTO projects(uid, name) VALUES(?, ?)");
    if (!insert.bind(uid).bind(name).run())
        return _fail(QStringLiteral("adding a project")), std::nullopt;
    return sqlite3_last_insert_rowid(_db);
}

// Runs in a transaction of its own. SQLite does not nest BEGIN, so between begin() and commit()
// this answers false and leaves the outer transaction alone. An unknown uid deletes nothing and
// answers true.
bool ZRJournal::forgetProject(const QString& uid)
{
    if (!begin())
        return false;
    bool ok = true;
    // The project's row goes last, because the first two statements find the id through it.
    for (const char* sql :
         {"DELETE FROM intervals WHERE project IN (SELECT id FROM projects WHERE uid = ?)",
          "DELETE FROM entries WHERE project IN (SELECT id FROM projects WHERE uid = ?)",
          "DELETE FROM projects WHERE uid = ?"}) {
        Statement remove(_db, QByteArray(sql));
        ok = ok && (remove.bind(uid).run() || _fail(QStringLiteral("forgetting a project")));
    }
    if (ok && commit())
        return true;
    rollback();
    return false;
}

QList<ZRJournalProject> ZRJournal::projects() const
{
    QList<ZRJournalProject> found;
    if (!_db)
        return found;
    Statement all(_db, "SELECT id, uid, name FROM projects ORDER BY name, id");
    while (all.step())
        found.append({all.integer(0), all.text(1), all.text(2)});
    return found;
}

// The interval starts out empty, with its end equal to its start and both totals the same. If the
// program stops before the first advanceInterval(), the row is still valid and adds no time.
std::optional<qint64> ZRJournal::openInterval(qint64 projectId, ZRJournalMoment start,
                                              std::uint64_t secondsBefore)
{
    if (!_db)
        return std::nullopt;
    Statement insert(_db, "INSERT INTO intervals(project, start_utc, start_offset, end_utc, "
                          "end_offset, is_open, seconds_before, seconds_after, seq) "
                          "VALUES(?, ?, ?, ?, ?, 1, ?, ?, ?)");
    insert.bind(projectId).bind(start.utc).bind(start.offset).bind(start.utc).bind(start.offset);
    insert.bind(stored(secondsBefore)).bind(stored(secondsBefore));
    if (!insert.bind(_seq + 1).run())
        return _fail(QStringLiteral("opening an interval")), std::nullopt;
    // Raised only after the insert worked, so a failed write uses up no number.
    ++_seq;
    return sqlite3_last_insert_rowid(_db);
}

// Moves the end and the total after it; the start, the total before and the write number stay. An
// id that matches no row changes nothing and still answers true.
bool ZRJournal::advanceInterval(qint64 intervalId, ZRJournalMoment end, std::uint64_t secondsAfter,
                                bool stillOpen)
{
    if (!_db)
        return false;
    Statement update(_db, "UPDATE intervals SET end_utc = ?, end_offset = ?, seconds_after = ?, "
                          "is_open = ? WHERE id = ?");
    update.bind(end.utc).bind(end.offset).bind(stored(secondsAfter)).bind(stillOpen ? 1 : 0);
    return update.bind(intervalId).run() || _fail(QStringLiteral("writing an interval's end"));
}

QList<ZRJournalInterval> ZRJournal::closeLeftOpenIntervals()
{
    QList<ZRJournalInterval> left;
    if (!_db)
        return left;
    {
        // The rows are read before the update, which would leave none to find. The records handed
        // back therefore still have open set.
        Statement select(_db, QByteArray(kIntervalColumns) + "WHERE i.is_open = 1");
        while (select.step())
            left.append(intervalFromRow(select));
    }
    if (!left.isEmpty() && !_exec("UPDATE intervals SET is_open = 0 WHERE is_open = 1"))
        return {};
    return left;
}

// Only the times change. The totals and the write number stay, so an edited interval keeps its
// place in the chain that check() follows.
bool ZRJournal::moveInterval(qint64 intervalId, ZRJournalMoment start, ZRJournalMoment end)
{
    if (!_db)
        return false;
    Statement update(_db, "UPDATE intervals SET start_utc = ?, start_offset = ?, end_utc = ?, "
                          "end_offset = ? WHERE id = ?");
    update.bind(start.utc).bind(start.offset).bind(end.utc).bind(end.offset);
    return update.bind(intervalId).run() || _fail(QStringLiteral("changing an interval"));
}

bool ZRJournal::deleteInterval(qint64 intervalId)
{
    if (!_db)
        return false;
    // The row stays, marked: the project's journal still explains the total it made.
    Statement remove(_db, "UPDATE intervals SET deleted = 1 WHERE id = ?");
    return remove.bind(intervalId).run() || _fail(QStringLiteral("deleting an interval"));
}

// The entry's own id and projectName are not used: SQLite assigns the id, and the name comes from
// the projects table when the entry is read.
bool ZRJournal::addEntry(const ZRJournalEntry& entry)
{
    if (!_db)
        return false;
    Statement insert(_db, "INSERT INTO entries(project, at_utc, at_offset, kind, seconds_before, "
                          "seconds_after, service, outcome, answer_status, note, seq) "
                          "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(entry.projectId).bind(entry.at.utc).bind(entry.at.offset).bind(entry.kind);
    insert.bind(stored(entry.secondsBefore)).bind(stored(entry.secondsAfter));
    insert.bind(entry.service).bind(entry.outcome).bind(entry.answerStatus).bind(entry.note);
    if (!insert.bind(_seq + 1).run())
        return _fail(QStringLiteral("writing a %1 entry").arg(entry.kind));
    ++_seq;
    return true;
}

QList<ZRJournalInterval> ZRJournal::intervals(qint64 fromUtc, qint64 toUtc) const
{
    QList<ZRJournalInterval> found;
    if (!_db)
        return found;
    // Rows that end exactly at fromUtc are let in here and sorted out in the loop. With fromUtc
    // 1000, an interval from 900 to 1000 is dropped and an empty one from 1000 to 1000 is kept.
    Statement select(_db, QByteArray(kIntervalColumns) +
                              "WHERE i.deleted = 0 AND i.start_utc < ? AND "
                              "i.end_utc >= ? ORDER BY i.start_utc, i.id");
    select.bind(toUtc).bind(fromUtc);
    while (select.step()) {
        ZRJournalInterval interval = intervalFromRow(select);
        // An interval that ends exactly where the range begins is not in it; an empty one
        // that starts there is.
        if (interval.end.utc > fromUtc || interval.start.utc >= fromUtc)
            found.append(interval);
    }
    return found;
}

std::optional<ZRJournalInterval> ZRJournal::interval(qint64 intervalId) const
{
    if (!_db)
        return std::nullopt;
    Statement select(_db, QByteArray(kIntervalColumns) + "WHERE i.id = ? AND i.deleted = 0");
    select.bind(intervalId);
    if (!select.step())
        return std::nullopt;
    return intervalFromRow(select);
}

QList<ZRJournalEntry> ZRJournal::entries(qint64 projectId) const
{
    QList<ZRJournalEntry> found;
    if (!_db)
        return found;
    // The id is bound twice: a 0 makes the first test true for each row, and any other value
    // leaves the choice to the second.
    Statement select(_db, QByteArray(kEntryColumns) +
                              "WHERE ? = 0 OR e.project = ? ORDER BY e.at_utc, e.id");
    select.bind(projectId).bind(projectId);
    while (select.step())
        found.append(entryFromRow(select));
    return found;
}

std::optional<ZRJournalEntry> ZRJournal::lastSuccessfulPost(qint64 projectId) const
{
    if (!_db)
        return std::nullopt;
    // When two posts share a second, the higher id wins.
    Statement select(_db, QByteArray(kEntryColumns) +
                              "WHERE e.project = ? AND e.kind = ? AND e.outcome = 'posted' "
                              "ORDER BY e.at_utc DESC, e.id DESC LIMIT 1");
    select.bind(projectId).bind(QString::fromLatin1(ZRJournalKind::post));
    if (!select.step())
        return std::nullopt;
    return entryFromRow(select);
}

QList<ZRJournal::Disagreement>
ZRJournal::check(const QHash<QString, std::uint64_t>& totalsByUid) const
{
    QList<Disagreement> found;
    for (const ZRJournalProject& project : projects()) {
        const auto total = totalsByUid.constFind(project.uid);
        if (total == totalsByUid.constEnd())
            continue; // removed from the library: nothing to explain
        // Every step of the project in the order it was written (an interval where it
        // was opened; an edited interval keeps its place), deleted intervals included.
        struct Step
        {
            qint64 seq;
            qint64 at;
            std::uint64_t before;
            std::uint64_t after;
        };
        QList<Step> steps;
        {
            // Sorted by write number and not by time, since moveInterval() can change the times
            // without changing the order in which the totals were made.
            Statement select(_db, "SELECT seq, start_utc, seconds_before, seconds_after "
                                  "FROM intervals WHERE project = ? UNION ALL "
                                  "SELECT seq, at_utc, seconds_before, seconds_after "
                                  "FROM entries WHERE project = ? ORDER BY 1");
            select.bind(project.id).bind(project.id);
            while (select.step())
                steps.append({select.integer(0), select.integer(1),
                              std::uint64_t(select.integer(2)), std::uint64_t(select.integer(3))});
        }
        // Empty until the first step, so a history may begin at any total, and a project without
        // steps is not reported.
        std::optional<std::uint64_t> running;
        bool broken = false;
        for (const Step& step : steps) {
            // If one step ended at 900 and the next begins at 950, 900 is reported as expected and
            // 950 as found. The project's search stops there, so it is listed at most once.
            if (running && *running != step.before) {
                found.append({project.uid, project.name, *running, step.before,
                              ZRJournalMoment{step.at, 0}.toDateTime().toString(Qt::ISODate)});
                broken = true;
                break;
            }
            running = step.after;
        }
        if (!broken && running && *running != *total)
            found.append(
                {project.uid, project.name, *running, *total, QStringLiteral("at the end")});
    }
    return found;
}

bool ZRJournal::begin()
{
    // IMMEDIATE takes the write lock now, so the wait for another writer happens here and not at a
    // later write.
    return _db && _exec("BEGIN IMMEDIATE");
}

bool ZRJournal::commit()
{
    // A COMMIT that fails can leave the transaction open; forgetProject() follows it with
    // rollback() for that reason.
    return _db && _exec("COMMIT");
}

void ZRJournal::rollback()
{
    // _seq is not wound back, so undone writes leave gaps in the numbers. That does no harm, as
    // only their order counts.
    if (_db)
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}
