// The journal against a real SQLite file: what it keeps, how days and weeks are
// counted across midnight and daylight-saving changes (the test program runs with
// TZ set to Central European time), the export read back, and the consistency check.

#include "CsvReader.h"
#include "ZRHistoryExport.h"
#include "ZRHistoryReport.h"
#include "ZRHistoryTotals.h"
#include "ZRJournal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The text carries no zone, so it is read in the zone the process runs in. A bad text fails the
// test but does not stop it, since a fatal assertion cannot be used in a function that returns a
// value.
QDateTime local(const QString& text)
{
    const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(when.isValid()) << text.toStdString();
    return when;
}

ZRJournalMoment at(const QString& text)
{
    return ZRJournalMoment::fromDateTime(local(text));
}

// Gives each test a new journal file in a temporary folder of its own, so no test sees another's
// projects or intervals. A fatal failure in SetUp keeps the test body from running on a journal
// that did not open.
class JournalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The Velmora folder does not exist yet in the new temporary folder, so opening has to
        // make it as well as the file.
        path = dir.filePath(QStringLiteral("Velmora/journal.sqlite"));
        ASSERT_EQ(journal.open(path), ZRJournal::OpenResult::Created)
            << journal.lastError().toStdString();
    }

    // A closed interval of the project from `from` to `to` (local times).
    qint64 interval(qint64 project, const QString& from, const QString& to,
                    std::uint64_t before = 0)
    {
        const ZRJournalMoment start = at(from), end = at(to);
        const std::optional<qint64> id = journal.openInterval(project, start, before);
        EXPECT_TRUE(id);
        // The project's total after the interval is the total before plus the time between the two
        // moments in UTC, so a clock change in between is counted rightly. With 40 before and
        // 09:00 to 10:30, that is 40 + 5400 = 5440. The closing false leaves the interval no
        // longer open.
        EXPECT_TRUE(
            journal.advanceInterval(*id, end, before + std::uint64_t(end.utc - start.utc), false));
        return *id;
    }

    // Members are destroyed in reverse order, so the journal goes before the folder that holds its
    // file. Keep dir declared first.
    QTemporaryDir dir;
    QString path;
    ZRJournal journal;
};

} // namespace

// Checking a winter and a summer date tells a zone with daylight saving from a fixed offset: one
// hour ahead of UTC in January, two in July. If this fails, the failures in the day and offset
// tests below follow from it.
TEST(JournalTimeZone, TheTestRunsInCentralEuropeanTime)
{
    // Everything below relies on it (set by the test's environment).
    EXPECT_EQ(local(QStringLiteral("2026-01-15 12:00:00")).offsetFromUtc(), 3600);
    EXPECT_EQ(local(QStringLiteral("2026-07-15 12:00:00")).offsetFromUtc(), 7200);
}

TEST_F(JournalTest, KeepsIntervalsWithTheirOffsetAndReadsThemBackAfterReopening)
{
    const qint64 alpha = *journal.projectId(QStringLiteral("id-a"), QStringLiteral("Alpha"));
    interval(alpha, QStringLiteral("2026-07-15 09:00:00"), QStringLiteral("2026-07-15 10:30:00"),
             40);
    // Closing and opening again makes the values below come from the file. Opened, not Created,
    // shows that the existing journal was found.
    journal.close();

    ASSERT_EQ(journal.open(path), ZRJournal::OpenResult::Opened);
    const QList<ZRJournalInterval> found =
        journal.intervals(0, at(QStringLiteral("2027-01-01 00:00:00")).utc);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].projectName, QStringLiteral("Alpha"));
    // The offset is kept with the moment, in seconds: 7200 is the +02:00 that the ISO text ends
    // with.
    EXPECT_EQ(found[0].start.offset, 7200);
    EXPECT_EQ(found[0].start.isoText(), QStringLiteral("2026-07-15T09:00:00+02:00"));
    EXPECT_EQ(found[0].seconds(), 5400);
    EXPECT_EQ(found[0].secondsBefore, 40u);
    EXPECT_EQ(found[0].secondsAfter, 5440u);
    EXPECT_FALSE(found[0].open);
}

TEST_F(JournalTest, TheFileIsInWriteAheadLogModeAndReadableWhileOpen)
{
    // A second connection, as `velmora report` makes it while the program runs.
    ZRJournal reader;
    // The second argument asks for read-only opening. The fixture's own connection stays open
    // meanwhile, so this also shows that a reader is not locked out by the writer.
    ASSERT_EQ(reader.open(path, true), ZRJournal::OpenResult::Opened)
        << reader.lastError().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(100);
    // The length is given because the zero byte at the end belongs to the 16-byte signature; built
    // from the bare literal, the array would stop before it.
    EXPECT_EQ(header.left(16), QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(header.at(18), 2) << "write version 2 is WAL";
}

TEST_F(JournalTest, ARenamedProjectKeepsItsHistoryUnderItsNewName)
{
    const qint64 before = *journal.projectId(QStringLiteral("id-a"), QStringLiteral("Alpha"));
    interval(before, QStringLiteral("2026-07-15 09:00:00"), QStringLiteral("2026-07-15 10:00:00"));
    // The text id decides which project is meant. Asking again with the same id and another name
    // must return the same row number and store the new name, so the interval made earlier is
    // listed under it.
    const qint64 after = *journal.projectId(QStringLiteral("id-a"), QStringLiteral("Alpha Two"));
    EXPECT_EQ(after, before);
    const QList<ZRJournalInterval> found = journal.intervals(0, std::numeric_limits<qint64>::max());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].projectName, QStringLiteral("Alpha Two"));
    EXPECT_EQ(journal.projects().size(), 1);
}

TEST_F(JournalTest, AnIntervalAcrossMidnightCountsOnBothDays)
{
    const qint64 alpha = *journal.projectId(QStringLiteral("id-a"), QStringLiteral("Alpha"));
    interval(alpha, QStringLiteral("2026-07-15 23:30:00"), QStringLiteral("2026-07-16 00:45:00"));
    const QDate day(2026, 7, 15);
    // The two calls take their ranges differently: intervals() gets UTC seconds up to the start of
    // 17 July, while byDay() gets the first and last day, both included. The interval is split at
    // local midnight: 23:30 to 00:00 gives 30 minutes to the 15th, 00:00 to 00:45 gives 45 to the
    // 16th.
    const QList<ZRHistoryTotals::Day> days =
        ZRHistoryTotals::byDay(journal.intervals(ZRHistoryTotals::startOfDayUtc(day),
                                                 ZRHistoryTotals::startOfDayUtc(day.addDays(2))),
                               day, day.addDays(1));
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].total, 30 * 60);
    EXPECT_EQ(days[1].total, 45 * 60);
    // The day report of the second day sees only its part.
    EXPECT_TRUE(
        ZRHistoryReport::dayTable(journal, day.addDays(1)).contains(QStringLiteral("00:45:00")));
}

// The two whole-day cases start the evening before and end the morning after, so the day's total
// is the length of the day itself as cut by byDay(). On 29 March it runs from 00:00+01:00 to
// 24:00+02:00, which is 23 hours; on 25 October from 00:00+02:00 to 24:00+01:00, which is 25.
TEST_F(JournalTest, DaysWithADaylightSavingChangeHaveTheirRealLength)
{
    const qint64 alpha = *journal.projectId(QStringLiteral("id-a"), QStringLiteral("Alpha"));
    struct Case
    {
        const char* what;
        QString from, to;
        QDate day;
        qint64 seconds;
    };
    const Case cases[] = {
        // Clocks go forward at 02:00 on 29 March 2026: 01:30 to 03:30 is one hour.
        {"spring, across the change", QStringLiteral("2026-03-29 01:30:00"),
         QStringLiteral("2026-03-29 03:30:00"), QDate(2026, 3, 29), 3600},
        // The whole day of the change is 23 hours long.
        {"spring, the whole day", QStringLiteral("2026-03-28 22:00:00"),
         QStringLiteral("2026-03-30 02:00:00"), QDate(2026, 3, 29), 23 * 3600},
        // Clocks go back at 03:00 on 25 October 2026: the day has 25 hours.
        {"autumn, the whole day", QStringLiteral("2026-10-24 22:00:00"),
         QStringLiteral("2026-10-26 02:00:00"), QDate(2026, 10, 25), 25 * 3600},
    };
    QList<qint64> ids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ids.append(interval(alpha, c.from, c.to));
        // The intervals of the two spring cases overlap. Each is therefore fetched by its own id
        // and counted alone; a query over the day would add both together.
        const std::optional<ZRJournalInterval> made = journal.interval(ids.last());
        ASSERT_TRUE(made);
        const QList<ZRHistoryTotals::Day> days = ZRHistoryTotals::byDay({*made}, c.day, c.day);
        EXPECT_EQ(days[0].total, c.seconds);
    }
    // The offsets kept at each end tell the change.
    const ZRJournalInterval spring = *journal.interval(ids.first());
    // Wall clocks show two hours between these ends, but in UTC they are 00:30 and 01:30, one hour
    // apart.
    EXPECT_EQ(spring.start.isoText(), QStringLiteral("2026-03-29T01:30:00+01:00"));
    EXPECT_EQ(spring.end.isoText(), QStringLiteral("2026-03-29T03:30:00+02:00"));
}

TEST_F(JournalTest, WeekReportAddsTheDaysFromMondayToSunday)
{
    const qint64 alpha = *journal.projectId(QStringLiteral("id-a"), QStringLiteral("Alpha"));
    const qint64 beta = *journal.projectId(QStringLiteral("id-b"), QStringLiteral("Beta"));
    interval(alpha, QStringLiteral("2026-12-14 09:00:00"),
             QStringLiteral("2026-12-14 10:00:00")); // Monday
    interval(beta, QStringLiteral("2026-12-16 09:00:00"), QStringLiteral("2026-12-16 09:30:00"));
    interval(alpha, QStringLiteral("2026-12-20 20:00:00"),
             QStringLiteral("2026-12-20 21:00:00")); // Sunday
    interval(alpha, QStringLiteral("2026-12-21 09:00:00"),
             QStringLiteral("2026-12-21 10:00:00")); // next week
    // The 17th is a Thursday, so the report has to find the Monday before it and the Sunday after.
    // Alpha gets an hour from each end of the week, 02:00:00, and with Beta's half hour the total
    // is 02:30:00. The interval on the 21st would make it 03:30:00 if the week ran a day too long.
    const QString table = ZRHistoryReport::weekTable(journal, QDate(2026, 12, 17));
    const QStringList lines = table.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << table.toStdString(); // header, rule, two projects, rule, total
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Alpha"))) << table.toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("02:00:00"))) << table.toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("00:30:00"))) << table.toStdString();
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral("02:30:00"))) << table.toStdString();
}

TEST_F(JournalTest, CsvExportReadsBackFieldForField)
{
    // Each name but the first tries one thing the export can get wrong: a comma, quotes, a line
    // break inside a field, and text beyond ASCII.
    const QStringList names{QStringLiteral("Plain"), QStringLiteral("Comma, Inc."),
                            QStringLiteral("Say \"hi\""), QStringLiteral("Two\r\nLines"),
                            QStringLiteral("Café ☕ 東京")};
    int n = 0;
    for (const QString& name : names) {
        const qint64 project = *journal.projectId(QStringLiteral("id-%1").arg(n), name);
        // Each project gets its own hour, 00:00 to 04:00, so the exported rows, in order of start,
        // match the order of names. The loop below relies on this when it compares row i + 1,
        // after the header, with names[i].
        interval(project, QStringLiteral("2026-07-15 0%1:00:00").arg(n),
                 QStringLiteral("2026-07-15 0%1:20:00").arg(n));
        ++n;
    }
    const QDate day(2026, 7, 15);
    const ZRHistoryExport::Range range = ZRHistoryExport::read(journal, day, day);
    const std::optional<QList<QStringList>> rows =
        readStrictCsv(ZRHistoryExport::csv(range.intervals));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), names.size() + 1);
    EXPECT_EQ(rows->at(0), (QStringList{"project", "start", "end", "seconds"}));
    for (int i = 0; i < names.size(); ++i) {
        const QStringList& row = rows->at(i + 1);
        EXPECT_EQ(row[0], names[i]);
        const QDateTime start = QDateTime::fromString(row[1], Qt::ISODate);
        const QDateTime end = QDateTime::fromString(row[2], Qt::ISODate);
        ASSERT_TRUE(start.isValid() && end.isValid()) << row.join(QLatin1Char('|')).toStdString();
        // The written offset must lead back to the same instant, not only to the same wall-clock
        // time.
        EXPECT_EQ(start.toSecsSinceEpoch(), range.intervals[i].start.utc);
        EXPECT_EQ(end.toSecsSinceEpoch() - start.toSecsSinceEpoch(), row[3].toLongLong());
        EXPECT_EQ(row[3], QStringLiteral("1200"));
        EXPECT_TRUE(row[1].endsWith(QStringLiteral("+02:00"))) << row[1].toStdString();
    }
}

TEST(CsvReader, RefusesWhatRfc4180DoesNotAllow)
{
    // The second field holds a comma and doubled quotes and stands for x,"y" once read.
    EXPECT_TRUE(readStrictCsv("a,b\r\n\"x,\"\"y\"\"\",z\r\n"));
    // In order: a bare LF, a quote inside an unquoted field, text after a closing quote, a quote
    // never closed, a record with fewer fields than the first, and a bare CR.
    for (const char* bad : {"a,b\nc,d\r\n", "a\"b,c\r\n", "\"a\"b,c\r\n", "\"open,c\r\n",
                            "a,b\r\nc\r\n", "a,b\rc,d\r\n"})
        EXPECT_FALSE(readStrictCsv(bad)) << bad;
}

TEST_F(JournalTest, JsonExportCarriesIntervalsAndEntries)
{
    const qint64 alpha = *journal.projectId(QStringLiteral("id-a"), QStringLiteral("Alpha"));
    interval(alpha, QStringLiteral("2026-07-15 09:00:00"), QStringLiteral("2026-07-15 10:00:00"));
    ZRJournalEntry post;
    post.projectId = alpha;
    post.at = at(QStringLiteral("2026-07-15 10:01:00"));
    post.kind = QLatin1String(ZRJournalKind::post);
    // A post takes no time off the project, so the total is the same before and after.
    post.secondsBefore = post.secondsAfter = 3600;
    post.service = QStringLiteral("Harvest");
    post.outcome = QStringLiteral("posted");
    post.answerStatus = 201;
    ASSERT_TRUE(journal.addEntry(post));
    const QDate day(2026, 7, 15);
    const QJsonObject root =
        QJsonDocument::fromJson(
            ZRHistoryExport::json(ZRHistoryExport::read(journal, day, day), day, day))
            .object();
    ASSERT_EQ(root.value(QStringLiteral("intervals")).toArray().size(), 1);
    const QJsonObject entry = root.value(QStringLiteral("entries")).toArray().at(0).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("service")).toString(), QStringLiteral("Harvest"));
    EXPECT_EQ(entry.value(QStringLiteral("answerStatus")).toInt(), 201);
    EXPECT_EQ(entry.value(QStringLiteral("at")).toString(),
              QStringLiteral("2026-07-15T10:01:00+02:00"));
}

// Each step must begin at the total where the one before ended: the first interval goes from 100
// to 3700, the reset from 3700 to 0, and the second interval from 0 to 600. The total handed to
// the check must equal that last value.
TEST_F(JournalTest, TheCheckFollowsEachProjectsStepsAndOnlyReports)
{
    const qint64 alpha = *journal.projectId(QStringLiteral("id-a"), QStringLiteral("Alpha"));
    interval(alpha, QStringLiteral("2026-07-15 09:00:00"), QStringLiteral("2026-07-15 10:00:00"),
             100);
    ZRJournalEntry reset;
    reset.projectId = alpha;
    reset.at = at(QStringLiteral("2026-07-15 10:05:00"));
    reset.kind = QLatin1String(ZRJournalKind::reset);
    reset.secondsBefore = 3700;
    reset.secondsAfter = 0;
    ASSERT_TRUE(journal.addEntry(reset));
    interval(alpha, QStringLiteral("2026-07-15 11:00:00"), QStringLiteral("2026-07-15 11:10:00"),
             0);

    // Totals are keyed by the project's text id, not by the row number that projectId() returns.
    QHash<QString, std::uint64_t> totals{{QStringLiteral("id-a"), 600}};
    EXPECT_TRUE(journal.check(totals).isEmpty());
    // A deleted interval still explains the step it made.
    const qint64 last = journal.intervals(0, std::numeric_limits<qint64>::max()).last().id;
    ASSERT_TRUE(journal.deleteInterval(last));
    EXPECT_TRUE(journal.check(totals).isEmpty());

    totals[QStringLiteral("id-a")] = 650; // changed behind the journal's back
    // The steps still end at 600, so that is the expected value and 650 the one found. The last
    // line of the test makes sure the check has not corrected the caller's total.
    const QList<ZRJournal::Disagreement> found = journal.check(totals);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].projectName, QStringLiteral("Alpha"));
    EXPECT_EQ(found[0].expectedSeconds, 600u);
    EXPECT_EQ(found[0].foundSeconds, 650u);
    EXPECT_EQ(totals[QStringLiteral("id-a")], 650u);
}

TEST_F(JournalTest, ADamagedFileIsKeptAsideAndANewOneStarted)
{
    // The fixture's connection must let go of the file before the test overwrites it.
    journal.close();
    for (const QByteArray& garbage :
         {QByteArray("this is not a database, only some text"),
          // A real header over garbage pages.
          QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a')}) {
        SCOPED_TRACE(garbage.left(20).toStdString());
        // Side files left from an earlier journal belong to the old content. SQLite could take
        // pages from such a log over the garbage, and the file would no longer be judged by what
        // is written here.
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(garbage);
        // Closing flushes the buffered bytes, so the journal opened next sees the whole garbage.
        file.close();

        ZRJournal reopened;
        ASSERT_EQ(reopened.open(path), ZRJournal::OpenResult::ReplacedCorrupt)
            << reopened.lastError().toStdString();
        // The damaged file must survive byte for byte under its new path, so that its owner can
        // still try to recover something from it.
        QFile aside(reopened.keptAsidePath());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), garbage);
        // Opening is not enough: the new journal must also accept a project.
        EXPECT_TRUE(reopened.projectId(QStringLiteral("id"), QStringLiteral("New")));
    }
}

// The counterpart of the test above: content that a writing connection would move aside must make
// a read-only one fail with an error text and leave the file's bytes as they were.
TEST_F(JournalTest, ReadOnlyOpeningNeverChangesAFile)
{
    journal.close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("garbage");
    file.close();
    ZRJournal reader;
    EXPECT_EQ(reader.open(path, true), ZRJournal::OpenResult::Failed);
    EXPECT_FALSE(reader.lastError().isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("garbage"));
}

TEST_F(JournalTest, NamesAreBoundNeverPartOfTheStatement)
{
    // The quote would end a string literal if the name were pasted into the SQL, and the rest
    // would drop the intervals table. It is used as both id and name, so both values are tried;
    // the interval written and read back afterwards shows that the table is still there and the
    // name unchanged.
    const QString hostile = QStringLiteral("x'); DROP TABLE intervals; --");
    const qint64 project = *journal.projectId(hostile, hostile);
    interval(project, QStringLiteral("2026-07-15 09:00:00"), QStringLiteral("2026-07-15 10:00:00"));
    const QList<ZRJournalInterval> found = journal.intervals(0, std::numeric_limits<qint64>::max());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].projectName, hostile);
}
