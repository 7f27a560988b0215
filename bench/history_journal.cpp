// The history journal with a year of use: 20,000 intervals over 200 projects (about
// eighty a working day), in a real SQLite file in a temporary folder.
//
//   cmake --build <build> --target bench_history_journal && <build>/bench/bench_history_journal
//
// Measured: opening the History window on a week (the query, the totals and both
// views filled, on Qt's offscreen platform), a year's CSV export (read and written to
// memory), and one interval write as the clock makes them (the open, and the advance
// that the tick makes every 30 seconds).
#include "ZRHistoryExport.h"
#include "ZRHistoryWindow.h"
#include "ZRJournal.h"
#include "ZRJournalKeeper.h"

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kProjects = 200;
constexpr int kIntervals = 20000;
const QDate kFirstDay(2025, 1, 1);

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString journalPath()
{
    return folder().filePath(QStringLiteral("journal.sqlite"));
}

// Working days of a year, intervals of 5 to 65 minutes from 08:00 on.
void fillAYear()
{
    ZRJournal journal;
    if (journal.open(journalPath()) != ZRJournal::OpenResult::Created)
        qFatal("cannot create %s", qPrintable(journalPath()));
    QList<qint64> projects;
    for (int p = 0; p < kProjects; ++p)
        projects.append(
            *journal.projectId(QStringLiteral("uid-%1").arg(p),
                               QStringLiteral("Client %1 – project %2").arg(p / 10).arg(p)));
    journal.begin();
    QDate day = kFirstDay;
    int written = 0;
    std::uint64_t seconds = 0;
    while (written < kIntervals) {
        if (day.dayOfWeek() <= 5) {
            QDateTime at(day, QTime(8, 0));
            for (int i = 0; i < 80 && written < kIntervals; ++i, ++written) {
                const int length = 300 + (written * 37) % 3600;
                const ZRJournalMoment start = ZRJournalMoment::fromDateTime(at);
                at = at.addSecs(length);
                const qint64 id =
                    *journal.openInterval(projects[written % kProjects], start, seconds);
                seconds += std::uint64_t(length);
                journal.advanceInterval(id, ZRJournalMoment::fromDateTime(at), seconds, false);
                at = at.addSecs(60);
            }
        }
        day = day.addDays(1);
    }
    journal.commit();
}

void OpenWindowOnAWeek(benchmark::State& state)
{
    ZRJournalKeeper keeper({}, journalPath());
    const QDate week = kFirstDay.addDays(180);
    std::unique_ptr<ZRHistoryWindow> window;
    for (auto _ : state) {
        window = std::make_unique<ZRHistoryWindow>(&keeper);
        window->showWeek(week);
        benchmark::DoNotOptimize(window->grid()->rowCount());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenWindowOnAWeek)->Unit(benchmark::kMillisecond);

void YearCsvExport(benchmark::State& state)
{
    ZRJournal journal;
    journal.open(journalPath(), true);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const ZRHistoryExport::Range range =
            ZRHistoryExport::read(journal, kFirstDay, kFirstDay.addDays(364));
        const QByteArray csv = ZRHistoryExport::csv(range.intervals);
        bytes = csv.size();
        benchmark::DoNotOptimize(csv.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(YearCsvExport)->Unit(benchmark::kMillisecond);

void IntervalOpen(benchmark::State& state)
{
    ZRJournal journal;
    journal.open(journalPath());
    const qint64 project = *journal.projectId(QStringLiteral("uid-0"), QStringLiteral("Client 0"));
    const ZRJournalMoment now = ZRJournalMoment::fromDateTime(QDateTime::currentDateTime());
    for (auto _ : state)
        benchmark::DoNotOptimize(journal.openInterval(project, now, 0));
}
BENCHMARK(IntervalOpen)->Unit(benchmark::kMicrosecond);

void IntervalAdvance(benchmark::State& state)
{
    ZRJournal journal;
    journal.open(journalPath());
    const qint64 project = *journal.projectId(QStringLiteral("uid-0"), QStringLiteral("Client 0"));
    const QDateTime start = QDateTime::currentDateTime();
    const qint64 id = *journal.openInterval(project, ZRJournalMoment::fromDateTime(start), 0);
    std::uint64_t seconds = 0;
    for (auto _ : state) {
        seconds += 30;
        benchmark::DoNotOptimize(journal.advanceInterval(
            id, ZRJournalMoment::fromDateTime(start.addSecs(qint64(seconds))), seconds, true));
    }
}
BENCHMARK(IntervalAdvance)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fillAYear();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
