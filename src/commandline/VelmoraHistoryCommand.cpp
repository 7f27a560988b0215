/*
 * Answers the two history commands from the journal file, without the running program. One loop
 * reads the options of both, then the journal is opened: report prints a finished day or week
 * table, while export settles its range of days, reads it and renders it as CSV or JSON. The
 * result goes to the output stream or, for an export with a file name, to that file. Bad options
 * end with 2, trouble with the journal or the output file with 1.
 */
#include "VelmoraHistoryCommand.h"

#include "ZRHistoryExport.h"
#include "ZRHistoryReport.h"
#include "ZRJournal.h"

#include <QDate>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int usageError(QTextStream& err, const QString& what)
{
    err << "velmora: " << what << "\n\n" << VelmoraHistoryCommand::usage();
    return kExitUsage;
}

bool openJournal(ZRJournal& journal, QTextStream& err)
{
    // A missing journal gets a message of its own, as it means that no history exists rather than
    // that reading it went wrong. After that only the result Failed stops the command.
    const QString path = ZRJournal::defaultFilePath();
    if (!QFileInfo::exists(path)) {
        err << "velmora: no history has been kept yet (" << path << " does not exist).\n";
        return false;
    }
    if (journal.open(path, true) == ZRJournal::OpenResult::Failed) {
        err << "velmora: the history cannot be read: " << journal.lastError() << "\n";
        return false;
    }
    return true;
}

} // namespace

QString VelmoraHistoryCommand::usage()
{
    return QStringLiteral(
        "History, read from the journal file (Velmora need not run):\n"
        "  export [--from DATE] [--to DATE] [--format csv|json] [--output FILE]\n"
        "                    the intervals of the days from DATE to DATE (YYYY-MM-DD;\n"
        "                    default: today), as CSV (project,start,end,seconds) or\n"
        "                    JSON with the other entries; to FILE or the standard output\n"
        "  report [--day|--week] [--date DATE]\n"
        "                    the totals of the day (default) or of its week, per project\n");
}

int VelmoraHistoryCommand::run(const QString& command, const QStringList& words, QTextStream& out,
                               QTextStream& err)
{
    // from and to start out invalid, which marks them as not given until the defaults are settled
    // below; date needs no such mark and starts as today.
    QDate from, to, date = QDate::currentDate();
    QString format = QStringLiteral("csv"), output;
    bool week = false;
    const bool exporting = command == QLatin1String("export");
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        // Takes the word after the option and moves the loop's own index past it, so the loop does
        // not read the value as an option. False when the option is the last word.
        auto value = [&](QString* into) {
            if (i + 1 >= words.size())
                return false;
            *into = words.at(++i);
            return true;
        };
        // Refuses dates that do not exist as well as malformed ones: 2023-02-30 gives an invalid
        // date and so a usage error.
        auto dateValue = [&](QDate* into) {
            QString text;
            if (!value(&text))
                return false;
            *into = QDate::fromString(text, Qt::ISODate);
            return into->isValid();
        };
        // Each option is tied to its command, so "report --from" falls through to the last branch
        // and is refused. When an option is repeated, or --day and --week are both given, the last
        // one wins.
        bool ok = true;
        if (exporting && word == QLatin1String("--from"))
            ok = dateValue(&from);
        else if (exporting && word == QLatin1String("--to"))
            ok = dateValue(&to);
        else if (exporting && word == QLatin1String("--format"))
            ok = value(&format) &&
                 (format == QLatin1String("csv") || format == QLatin1String("json"));
        else if (exporting && word == QLatin1String("--output"))
            ok = value(&output);
        else if (!exporting && word == QLatin1String("--day"))
            week = false;
        else if (!exporting && word == QLatin1String("--week"))
            week = true;
        else if (!exporting && word == QLatin1String("--date"))
            ok = dateValue(&date);
        else
            return usageError(err, QStringLiteral("%1 does not take \"%2\"").arg(command, word));
        if (!ok)
            return usageError(err, QStringLiteral("%1 needs a valid value").arg(word));
    }

    ZRJournal journal;
    if (!openJournal(journal, err))
        return kExitFailed;
    if (!exporting) {
        out << (week ? ZRHistoryReport::weekTable(journal, date)
                     : ZRHistoryReport::dayTable(journal, date));
        return 0;
    }

    // The order matters, as each end may be copied from the other. With only --from 2024-03-05, to
    // becomes the same day; with only --to, from does; with neither, to becomes today and from
    // follows it. One given end therefore exports a single day.
    if (!to.isValid())
        to = from.isValid() ? from : QDate::currentDate();
    if (!from.isValid())
        from = to;
    if (to < from)
        return usageError(err, QStringLiteral("--to comes before --from"));
    const ZRHistoryExport::Range range = ZRHistoryExport::read(journal, from, to);
    // CSV carries the intervals alone; JSON gets the whole range read, along with its two dates.
    const QByteArray bytes = format == QLatin1String("json")
                                 ? ZRHistoryExport::json(range, from, to)
                                 : ZRHistoryExport::csv(range.intervals);
    if (output.isEmpty()) {
        out << QString::fromUtf8(bytes); // UTF-8, the line ends as they are
        out.flush();
        return 0;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening or
    // writing fails, commit() is not reached and a file already there keeps its content.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        err << "velmora: " << output << " could not be written: " << file.errorString() << "\n";
        return kExitFailed;
    }
    return 0;
}
