/*
 * Turns the clock's starts, stops and ticks into intervals in the history journal, writes other
 * changes of a project's time as entries, and edits past intervals while keeping the project's
 * total in step. Clock events lead to _openInterval or _advance, other changes to _addEntry, edits
 * to _changeInterval. These first ask _ready, which after trouble reopens the journal and marks
 * the gap, and they report a failed write to _written, which records the trouble. _open is the
 * interval under way; _lastGood is the last moment known to be written, from which a gap is
 * measured.
 */
#include "ZRJournalKeeper.h"

#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "SystemLog.h"
#include "ZRHeartbeat.h"
#include "ZRHistoryProjectID.h"
#include "ZRNotifier.h"

#include <QSet>

#include <algorithm>

ZRJournalKeeper::ZRJournalKeeper(Host host, const QString& path, QObject* parent)
    : QObject(parent), _host(std::move(host)), _path(path)
{
    // A replaced file can be written at once, so it only needs telling. A failed open goes through
    // _written(false), which sets _trouble so that _ready tries the file again later.
    switch (_journal.open(_path)) {
    case ZRJournal::OpenResult::Opened:
    case ZRJournal::OpenResult::Created:
        break;
    case ZRJournal::OpenResult::ReplacedCorrupt:
        _tellOnce(QStringLiteral("Velmora started a new history file."),
                  QStringLiteral("The history file was damaged. It was kept as %1 and a new one "
                                 "was started; your projects' times are not affected.")
                      .arg(_journal.keptAsidePath()));
        break;
    case ZRJournal::OpenResult::Failed:
        _written(false);
        break;
    }
    // Comes before _closeLeftOpen, which finds library records by these ids.
    ZRHistoryProjectID::makeUnique();
    if (_journal.isOpen())
        _closeLeftOpen();
    ZRHeartbeat::sharedHeartbeat().addVein(this);
    connect(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::heartbeatChanged, this,
            &ZRJournalKeeper::clockChanged);
    // The clock may already be running, and then no notification would come for its start: this
    // opens the interval at once.
    clockChanged();
}

ZRJournalKeeper::~ZRJournalKeeper()
{
    // Undoes the constructor's addVein, so that no tick reaches a destroyed keeper.
    ZRHeartbeat::sharedHeartbeat().removeVein(this);
}

// Each message goes to the log, but only the first one in this keeper's life reaches the user,
// whichever trouble it is about.
void ZRJournalKeeper::_tellOnce(const QString& message, const QString& informative)
{
    velmora::systemLog(message + QLatin1Char(' ') + informative);
    if (_told)
        return;
    // Set before the host is called, so that trouble met while the alert is up does not raise a
    // second one.
    _told = true;
    if (_host.tell)
        _host.tell(message, informative);
}

// After an unclean end the recovery record may have given the project a total a few
// seconds beyond the interval's last written end: that step is journalled too.
void ZRJournalKeeper::_closeLeftOpen()
{
    const QList<ZRJournalInterval> left = _journal.closeLeftOpenIntervals();
    const QList<ZRJournalProject> projects = _journal.projects();
    for (const ZRJournalInterval& interval : left) {
        // An interval knows only the journal's own project number. The way to the library's record
        // goes through the journal's project and its uid.
        const auto project = std::find_if(projects.begin(), projects.end(), [&](const auto& p) {
            return p.id == interval.projectId;
        });
        QVTaskNodeData* record =
            project == projects.end() ? nullptr : ZRHistoryProjectID::recordWithID(project->uid);
        // With an interval last written at 3600 seconds and a record that says 3612, an entry from
        // 3600 to 3612 follows. Equal totals need none, nor does a project that is gone from the
        // library.
        if (!record || _totalOf(record) == interval.secondsAfter)
            continue;
        ZRJournalEntry entry;
        entry.projectId = interval.projectId;
        entry.at = _moment();
        entry.kind = QLatin1String(ZRJournalKind::recovered);
        entry.secondsBefore = interval.secondsAfter;
        entry.secondsAfter = _totalOf(record);
        entry.note = QStringLiteral("after an unclean end");
        _written(_journal.addEntry(entry));
    }
}

void ZRJournalKeeper::heartbeat(const std::optional<QString>&)
{
    if (_finished || !ZRHeartbeat::isBeating())
        return; // a stopped clock costs the journal nothing
    // Ticks 1 to 29 return here; the 30th starts the count again and writes.
    if (++_ticksSinceWrite < kSecondsBetweenWrites)
        return;
    _ticksSinceWrite = 0;
    if (_open)
        _advance(true);
    else
        _openInterval(); // an earlier attempt failed
}

// Compares the clock with _open instead of trusting the notification, so a repeated start or stop
// changes nothing in the journal.
void ZRJournalKeeper::clockChanged()
{
    if (_finished)
        return;
    // The next periodic write then comes a full 30 ticks after this start or stop.
    _ticksSinceWrite = 0;
    const bool running = ZRHeartbeat::isBeating();
    if (running && !_open)
        _openInterval();
    else if (!running && _open)
        _advance(false);
}

void ZRJournalKeeper::finish()
{
    if (_open)
        _advance(false);
    // From here on heartbeat and clockChanged return at once, so a late notification cannot open
    // another interval.
    _finished = true;
}

// Gives the journal's number for the record and puts the record's history id in *uid, making sure
// first that it has one. Empty when the journal could not supply the number.
std::optional<qint64> ZRJournalKeeper::_projectIdFor(QVTaskNodeData& record, QString* uid)
{
    QString adoptable;
    if (ZRHistoryProjectID::of(record).isEmpty()) {
        // A record saved before it got its id: the journal may know it by name.
        QSet<QString> taken;
        // Ids already in use are left out, so that two projects of the same name do not end up
        // with one history. If the journal knows a name under ids A and B and another record holds
        // A, only B can be adopted.
        for (QVTaskNodeData* other : QVTaskLibrary::sharedLibrary().tasks())
            taken.insert(ZRHistoryProjectID::of(*other));
        for (const ZRJournalProject& known : _journal.projects()) {
            if (known.name == record.name() && !taken.contains(known.uid)) {
                adoptable = known.uid;
                break;
            }
        }
    }
    *uid = ZRHistoryProjectID::ensure(record, adoptable);
    return _journal.projectId(*uid, record.name());
}

// Starts an interval on the current project at the clock's present seconds. Without a current
// project nothing is written and _open stays empty.
void ZRJournalKeeper::_openInterval()
{
    QVTaskNodeData* record = _host.currentRecord ? _host.currentRecord() : nullptr;
    // _open is tested after _ready on purpose: when _ready recovers from trouble with the clock
    // running, it has already opened an interval, and a second one must not follow.
    if (!record || !_ready() || _open)
        return;
    QString uid;
    const std::optional<qint64> projectId = _projectIdFor(*record, &uid);
    if (!_written(projectId.has_value()))
        return;
    // Moment and seconds are read once and used for both the journal and _lastGood, so that a
    // later gap begins exactly where the journal ends.
    const ZRJournalMoment start = _moment();
    const std::uint64_t seconds = ZRHeartbeat::currentTime();
    const std::optional<qint64> id = _journal.openInterval(*projectId, start, seconds);
    if (!_written(id.has_value()))
        return;
    _open = OpenInterval{*id, uid};
    _lastGood = LastGood{start, uid, seconds};
    emit changed();
}

// Writes the present moment and seconds as the interval's end; with stillOpen false this also
// closes it.
void ZRJournalKeeper::_advance(bool stillOpen)
{
    // _ready may have dropped _open or put a new interval in its place, so _open is looked at only
    // afterwards.
    if (!_ready() || !_open)
        return;
    const ZRJournalMoment end = _moment();
    const std::uint64_t seconds = ZRHeartbeat::currentTime();
    // On failure _lastGood keeps the end written before, which is where the gap will start. _open
    // stays set until _ready clears it.
    if (!_written(_journal.advanceInterval(_open->id, end, seconds, stillOpen)))
        return;
    _lastGood = LastGood{end, _open->uid, seconds};
    if (!stillOpen)
        _open.reset();
    emit changed();
}

// True when the journal can be written to. After trouble, the first write that works
// marks the gap: one entry from the last moment written to now, with the seconds the
// project had then and has now, and the clock's interval starts anew.
bool ZRJournalKeeper::_ready()
{
    if (!_trouble && _journal.isOpen())
        return true;
    if (!_journal.isOpen()) {
        // The file may have become usable since the last attempt, so each call tries again while
        // it is closed.
        const ZRJournal::OpenResult result = _journal.open(_path);
        if (result == ZRJournal::OpenResult::Failed)
            return false;
        if (result == ZRJournal::OpenResult::ReplacedCorrupt)
            _lastGood.reset(); // that history is in the file kept aside
    }
    if (_lastGood) {
        // The gap belongs to the project that was being written, which need not be the current one
        // any more. If it has left the library, no gap is noted.
        QVTaskNodeData* record = ZRHistoryProjectID::recordWithID(_lastGood->uid);
        QString uid;
        const std::optional<qint64> projectId =
            record ? _projectIdFor(*record, &uid) : std::nullopt;
        // The journal still does not work. _trouble and _lastGood stay as they are, so the next
        // attempt marks the same gap from the same start.
        if (record && !projectId)
            return false;
        if (projectId) {
            ZRJournalEntry gap;
            gap.projectId = *projectId;
            gap.at = _lastGood->at;
            gap.kind = QLatin1String(ZRJournalKind::gap);
            gap.secondsBefore = _lastGood->seconds;
            // With 1200 seconds at the last good write and a total of 1500 now, the entry reads
            // 1200 to 1500 and accounts for the 300 seconds no interval holds.
            gap.secondsAfter = _totalOf(record);
            gap.note = QStringLiteral("the history could not be written from %1 to %2")
                           .arg(_lastGood->at.isoText(), _moment().isoText());
            if (!_journal.addEntry(gap))
                return false;
        }
    }
    // Intervals still marked open in the file are ones this keeper no longer advances; they end
    // where they were last written.
    _journal.closeLeftOpenIntervals();
    // Must be cleared before _openInterval below, which calls _ready again and would otherwise run
    // through the recovery a second time.
    _trouble = false;
    _lastGood.reset();
    _open.reset();
    velmora::systemLog(QStringLiteral("The history journal is written again."));
    if (ZRHeartbeat::isBeating())
        _openInterval();
    return true;
}

// Hands a write's success back to the caller, and on failure records the trouble on the way.
// Callers can thus leave with one test.
bool ZRJournalKeeper::_written(bool ok)
{
    if (ok)
        return true;
    // Read before the journal is closed and reopened below, which may replace the error text.
    const QString why = _journal.lastError();
    if (_journal.lastErrorWasCorruption() && _journal.isOpen()) {
        // Damage found while running: the file goes aside at the next write.
        _journal.close();
        if (_journal.open(_path) == ZRJournal::OpenResult::ReplacedCorrupt)
            _tellOnce(QStringLiteral("Velmora started a new history file."),
                      QStringLiteral("The history file was damaged. It was kept as %1 and a new "
                                     "one was started; your projects' times are not affected.")
                          .arg(_journal.keptAsidePath()));
        _lastGood.reset();
    }
    // Set even when a new file has just been opened: the next _ready then drops _open, whose id
    // belongs to the file set aside, and starts a new interval.
    _trouble = true;
    _tellOnce(QStringLiteral("Velmora cannot write its history."),
              QStringLiteral("The clock and your projects' times go on as usual. The time from "
                             "now until the history can be written again is kept in it as one "
                             "gap. (%1)")
                  .arg(why));
    return false;
}

// The current project's running seconds are in the clock; its record may lag behind until the
// times are saved. Other projects have only their record. No record counts as 0.
std::uint64_t ZRJournalKeeper::_totalOf(QVTaskNodeData* record) const
{
    if (!record)
        return 0;
    const QVTaskNodeData* current = _host.currentRecord ? _host.currentRecord() : nullptr;
    return record == current ? ZRHeartbeat::currentTime() : record->seconds();
}

void ZRJournalKeeper::_setTotal(QVTaskNodeData* record, std::uint64_t seconds)
{
    const QVTaskNodeData* current = _host.currentRecord ? _host.currentRecord() : nullptr;
    // The clock has to be set as well, since saving writes it into the current record and would
    // bring the old total back.
    if (record == current)
        ZRHeartbeat::setCurrentTime(seconds);
    record->setSeconds(seconds);
    QVTaskLibrary::sharedLibrary().reloadOutlineViewData();
    if (_host.saveTimes)
        _host.saveTimes();
}

QList<QVTaskNodeData*> ZRJournalKeeper::withHistory(const QList<QVTaskNodeData*>& records) const
{
    // The journal's ids are gathered once, so each record costs only a lookup. The result keeps
    // the order of the records given.
    QSet<QString> known;
    for (const ZRJournalProject& project : _journal.projects())
        known.insert(project.uid);
    QList<QVTaskNodeData*> found;
    for (QVTaskNodeData* record : records) {
        if (known.contains(ZRHistoryProjectID::of(*record)))
            found.append(record);
    }
    return found;
}

bool ZRJournalKeeper::forget(const QList<QVTaskNodeData*>& records, QString* why)
{
    // An interval under way on a forgotten project is dropped from _open, so that no later tick
    // tries to advance it. If the clock runs on, the next periodic write opens a new one.
    for (QVTaskNodeData* record : records) {
        if (_open && _open->uid == ZRHistoryProjectID::of(*record))
            _open.reset(); // its interval goes with it
        if (!_journal.forgetProject(ZRHistoryProjectID::of(*record))) {
            *why = _journal.lastError();
            return false;
        }
    }
    emit changed();
    return true;
}

QHash<QString, std::uint64_t> ZRJournalKeeper::totalsByID() const
{
    QHash<QString, std::uint64_t> totals;
    for (QVTaskNodeData* record : QVTaskLibrary::sharedLibrary().tasks()) {
        const QString id = ZRHistoryProjectID::of(*record);
        // Records without an id would all share the empty key.
        if (!id.isEmpty())
            totals.insert(id, _totalOf(record));
    }
    return totals;
}

// Fills in the project and the moment itself; the caller supplies the kind, the seconds and the
// rest.
void ZRJournalKeeper::_addEntry(QVTaskNodeData* record, ZRJournalEntry entry)
{
    const QVTaskNodeData* current = _host.currentRecord ? _host.currentRecord() : nullptr;
    if (!record || !_ready())
        return;
    QString uid;
    const std::optional<qint64> projectId = _projectIdFor(*record, &uid);
    if (!_written(projectId.has_value()))
        return;
    entry.projectId = *projectId;
    entry.at = _moment();
    if (!_written(_journal.addEntry(entry)))
        return;
    // A later gap must start from the total after this change: following a reset from 5000 to 0 it
    // begins at 0, not at 5000. Entries on other projects leave _lastGood alone.
    if (record == current)
        _lastGood = LastGood{entry.at, uid, entry.secondsAfter};
    emit changed();
}

void ZRJournalKeeper::noteChange(const char* kind, std::uint64_t before, std::uint64_t after,
                                 QVTaskNodeData* record, const QString& note)
{
    ZRJournalEntry entry;
    entry.kind = QLatin1String(kind);
    entry.secondsBefore = before;
    entry.secondsAfter = after;
    entry.note = note;
    _addEntry(record ? record : (_host.currentRecord ? _host.currentRecord() : nullptr), entry);
}

void ZRJournalKeeper::notePost(const QString& service, std::uint64_t seconds, bool posted,
                               int answerStatus)
{
    ZRJournalEntry entry;
    entry.kind = QLatin1String(ZRJournalKind::post);
    // A post changes no time, so both values are the seconds sent. alreadyPosted compares against
    // secondsAfter.
    entry.secondsBefore = seconds;
    entry.secondsAfter = seconds;
    entry.service = service;
    entry.outcome = posted ? QStringLiteral("posted") : QStringLiteral("failed");
    entry.answerStatus = answerStatus;
    _addEntry(_host.currentRecord ? _host.currentRecord() : nullptr, entry);
}

std::optional<QDateTime> ZRJournalKeeper::alreadyPosted(std::uint64_t seconds)
{
    QVTaskNodeData* record = _host.currentRecord ? _host.currentRecord() : nullptr;
    // Only reads, so it does not go through _ready and starts no recovery.
    if (!record || !_journal.isOpen())
        return std::nullopt;
    const QString uid = ZRHistoryProjectID::of(*record);
    if (uid.isEmpty())
        return std::nullopt;
    for (const ZRJournalProject& project : _journal.projects()) {
        if (project.uid != uid)
            continue;
        const std::optional<ZRJournalEntry> post = _journal.lastSuccessfulPost(project.id);
        // Only an exact match counts: after a post of 3600 seconds, 3600 gives that post's moment
        // and 3601 gives nothing.
        if (post && post->secondsAfter == seconds)
            return post->at.toDateTime();
    }
    return std::nullopt;
}

bool ZRJournalKeeper::moveInterval(qint64 intervalId, const QDateTime& start, const QDateTime& end,
                                   QString* why)
{
    // An end equal to the start is allowed and makes an interval of no length. As the end is not
    // before the start, testing the end alone below keeps both out of the future.
    if (!start.isValid() || !end.isValid() || end < start) {
        *why = QStringLiteral("The end must not come before the start.");
        return false;
    }
    if (end > _now()) {
        *why = QStringLiteral("The end must not lie in the future.");
        return false;
    }
    return _changeInterval(intervalId, std::pair(start, end), why);
}

bool ZRJournalKeeper::deleteInterval(qint64 intervalId, QString* why)
{
    return _changeInterval(intervalId, std::nullopt, why);
}

// Moves the interval, or deletes it when moveTo is empty, and lets the project's total follow.
bool ZRJournalKeeper::_changeInterval(qint64 intervalId,
                                      std::optional<std::pair<QDateTime, QDateTime>> moveTo,
                                      QString* why)
{
    if (_open && _open->id == intervalId) {
        *why = QStringLiteral("The interval under way cannot be changed; stop the clock first.");
        return false;
    }
    if (!_ready()) {
        *why = QStringLiteral("The history cannot be written: %1").arg(_journal.lastError());
        return false;
    }
    const std::optional<ZRJournalInterval> old = _journal.interval(intervalId);
    if (!old) {
        *why = QStringLiteral("That interval is no longer in the history.");
        return false;
    }
    QString uid;
    for (const ZRJournalProject& project : _journal.projects()) {
        if (project.id == old->projectId)
            uid = project.uid;
    }
    QVTaskNodeData* record = ZRHistoryProjectID::recordWithID(uid);
    const ZRJournalMoment start =
        moveTo ? ZRJournalMoment::fromDateTime(moveTo->first) : old->start;
    const ZRJournalMoment end = moveTo ? ZRJournalMoment::fromDateTime(moveTo->second) : old->end;
    const qint64 newLength = moveTo ? end.utc - start.utc : 0;
    // An interval of 3600 seconds moved to last 2700 gives -900, so a total of 10000 becomes 9100.
    // Deleting it gives -3600.
    const qint64 change = newLength - old->seconds();

    // The clock running on that project: its interval is cut here, so that the change
    // sits between two intervals in the journal.
    const QVTaskNodeData* current = _host.currentRecord ? _host.currentRecord() : nullptr;
    const bool cutRunning = record && record == current && _open;
    if (cutRunning)
        _advance(false);

    const std::uint64_t before = _totalOf(record);
    // The totals are unsigned: taking off no more than there is stops a total of 600 less 900 at 0
    // instead of wrapping round.
    const std::uint64_t after =
        change < 0 ? before - std::min<std::uint64_t>(before, std::uint64_t(-change))
                   : before + std::uint64_t(change);
    ZRJournalEntry entry;
    entry.projectId = old->projectId;
    entry.at = _moment();
    entry.kind =
        QLatin1String(moveTo ? ZRJournalKind::intervalEdited : ZRJournalKind::intervalDeleted);
    entry.secondsBefore = before;
    // With the project gone from the library there is no total to change, so the entry shows the
    // same seconds twice.
    entry.secondsAfter = record ? after : before;
    entry.note = QStringLiteral("interval %1 to %2").arg(old->start.isoText(), old->end.isoText());
    if (moveTo)
        entry.note += QStringLiteral(" now %1 to %2").arg(start.isoText(), end.isoText());

    // The changed interval and the entry that explains it go into one transaction, so the journal
    // holds both or neither.
    bool ok = _journal.begin();
    ok = ok && (moveTo ? _journal.moveInterval(intervalId, start, end)
                       : _journal.deleteInterval(intervalId));
    ok = ok && _journal.addEntry(entry) && _journal.commit();
    if (!ok) {
        *why = QStringLiteral("The history cannot be written: %1").arg(_journal.lastError());
        _journal.rollback();
        _written(false);
    } else if (record) {
        // Only after the commit, so that a failed write leaves the total alone, and before
        // _openInterval below, which takes the clock's new seconds as its start.
        _setTotal(record, after);
    }
    // The clock itself never stopped, so its interval resumes whether or not the change succeeded.
    if (cutRunning && ZRHeartbeat::isBeating())
        _openInterval();
    if (ok)
        emit changed();
    return ok;
}
