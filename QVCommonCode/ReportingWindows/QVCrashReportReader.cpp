/*
 * Finds the crash reports of earlier runs, takes them out of the pending ones and turns their text
 * back into an exception with a readable stack. The paths from pendingReports go to
 * setAsideAndRead, and its bytes to parse, which walks them with a ReportParser in the same order
 * in which QVCrashReportWriter::write put them down. A change to the format therefore has to be
 * made on both sides. removeLeftovers stands apart and deletes old unfinished files.
 */
#include "QVCrashReportReader.h"

#include "QVCrashReportWriter.h"
#include "QVSecretRedaction.h"
#include "QVSymbolicator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

// The files of the folder whose names begin and end so, without regard to case as a name
// filter matches them. Plain comparisons: a name filter brings in the regular expression
// engine, and the folder is looked at with every start.
QFileInfoList filesNamed(const QDir& directory, QLatin1String prefix, QLatin1String suffix,
                         QDir::SortFlags sort = QDir::NoSort)
{
    QFileInfoList named;
    for (const QFileInfo& file : directory.entryInfoList(QDir::Files, sort)) {
        const QString name = file.fileName();
        // The length test keeps prefix and suffix from sharing characters of a short name; an
        // empty prefix matches every name.
        if (name.size() >= prefix.size() + suffix.size() &&
            name.startsWith(prefix, Qt::CaseInsensitive) &&
            name.endsWith(suffix, Qt::CaseInsensitive))
            named.append(file);
    }
    return named;
}

// Reads the fields of a report one after the other; any surprise ends the reading.
class ReportParser
{
public:
    explicit ReportParser(const QByteArray& text) : _text(text) {}

    bool atKey(const char* key) const
    {
        // Looks ahead without moving on, and wants a space or line break after the key, so that a
        // longer word beginning with it does not match.
        const QByteArray prefix = QByteArray(key) + ' ';
        return _text.mid(_position).startsWith(prefix) ||
               _text.mid(_position).startsWith(QByteArray(key) + '\n');
    }

    std::optional<QByteArray> line()
    {
        // A last line without its line break counts as cut off and gives nothing.
        const qsizetype end = _text.indexOf('\n', _position);
        if (end < 0)
            return std::nullopt;
        QByteArray result = _text.mid(_position, end - _position);
        _position = end + 1;
        return result;
    }

    // "key value"
    std::optional<QByteArray> value(const char* key)
    {
        // The line is used up even when its key is another one, so an optional line must be looked
        // for with atKey first.
        const std::optional<QByteArray> text = line();
        const QByteArray prefix = QByteArray(key) + ' ';
        if (!text || !text->startsWith(prefix))
            return std::nullopt;
        return text->mid(prefix.size());
    }

    // "key <length>\n<bytes>\n"
    std::optional<QByteArray> field(const char* key)
    {
        const std::optional<QByteArray> header = value(key);
        bool ok = false;
        const qsizetype length = header ? header->toLongLong(&ok) : -1;
        // Measured against what is left, so that no sum of a read length can overflow.
        if (!ok || length < 0 || length >= remaining() || _text.at(_position + length) != '\n')
            return std::nullopt;
        // After the header "name 7" this takes the 7 bytes of "SIGSEGV"; the position then moves
        // by 8, over the closing line break too.
        QByteArray result = _text.mid(_position, length);
        _position += length + 1;
        return result;
    }

    QByteArray rest() const { return _text.mid(_position); }
    qsizetype remaining() const { return _text.size() - _position; }

private:
    QByteArray _text;
    qsizetype _position = 0;
};

std::optional<quint64> number(const std::optional<QByteArray>& text)
{
    // A missing text passes through as no number, so the result of value() or line() can be handed
    // in unchecked. "0x1f" gives 31, and so does "31".
    if (!text)
        return std::nullopt;
    bool ok = false;
    const quint64 value =
        text->startsWith("0x") ? text->mid(2).toULongLong(&ok, 16) : text->toULongLong(&ok, 10);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

} // namespace

QStringList QVCrashReportReader::pendingReports(const QString& folder)
{
    // QDir::Time puts the newest first, hence Reversed.
    const QFileInfoList files =
        filesNamed(QDir(folder), QLatin1String(), QLatin1String(QVCrashReportWriter::FileSuffix),
                   QDir::Time | QDir::Reversed);
    QStringList paths;
    for (const QFileInfo& file : files)
        paths.append(file.absoluteFilePath());
    return paths;
}

QString QVCrashReportReader::asideName(const QString& path)
{
    // The name no longer ends in the suffix pendingReports looks for, which is what takes the
    // report out of its list.
    return path + QStringLiteral(".unreadable");
}

std::optional<QByteArray> QVCrashReportReader::setAsideAndRead(const QString& path)
{
    const QString aside = asideName(path);
    // QFile::rename does not replace an existing file, so one kept from an earlier attempt has to
    // go first.
    QFile::remove(aside);
    if (!QFile::rename(path, aside))
        return std::nullopt;
    QFile file(aside);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than allowed is asked for, which tells a file of exactly the maximum size from
    // a larger one.
    const QByteArray text = file.read(MaximumReportSize + 1);
    if (text.size() > MaximumReportSize)
        return std::nullopt;
    return text;
}

std::optional<QVExceptionInfo> QVCrashReportReader::parse(const QByteArray& text)
{
    ReportParser parser(text);
    if (parser.line() != QByteArray("VelmoraCrashReport 1"))
        return std::nullopt;
    const std::optional<QByteArray> name = parser.field("name");
    const std::optional<QByteArray> reason = parser.field("reason");
    const std::optional<quint64> signal = number(parser.value("signal"));
    if (!name || !reason || !signal)
        return std::nullopt;

    QVExceptionInfo info;
    info.name = QString::fromUtf8(*name);
    info.reason = QVRedactSecrets(QString::fromUtf8(*reason));
    // 0 stands for an uncaught exception, which has no signal to show.
    if (*signal != 0)
        info.userInfo.insert(QStringLiteral("signal"), static_cast<qint64>(*signal));
    // The writer leaves this line out for an uncaught exception and for SIGABRT.
    if (parser.atKey("address")) {
        const std::optional<quint64> address = number(parser.value("address"));
        if (!address)
            return std::nullopt;
        info.userInfo.insert(QStringLiteral("address"),
                             QStringLiteral("0x") + QString::number(*address, 16));
    }
    const std::optional<quint64> time = number(parser.value("time"));
    const std::optional<quint64> depth = number(parser.value("frames"));
    // The limit bounds the loop and the memory that a damaged count could ask for.
    if (!time || !depth || *depth > 4096)
        return std::nullopt;
    // A time no clock can show is left out rather than shown empty.
    const QDateTime crashed = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(*time));
    if (crashed.isValid())
        info.userInfo.insert(QStringLiteral("crashed"), crashed.toString(Qt::ISODate));

    std::vector<void*> frames;
    for (quint64 i = 0; i < *depth; ++i) {
        const std::optional<quint64> address = number(parser.line());
        if (!address)
            return std::nullopt;
        frames.push_back(reinterpret_cast<void*>(static_cast<quintptr>(*address)));
    }
    // The memory map has no length of its own: it is whatever follows this line. The addresses
    // belong to the process that crashed, so its map is used and not the one of this process.
    if (parser.line() != QByteArray("maps"))
        return std::nullopt;
    info.callStackSymbols =
        QVSymbolicator::forSavedMemoryMap(parser.rest()).symbolsForAddresses(frames);
    return info;
}

void QVCrashReportReader::removeLeftovers(const QString& folder)
{
    // A report is written in milliseconds; one still unfinished after a minute belongs
    // to a process that died while writing it.
    QDir directory(folder);
    const QFileInfoList files =
        filesNamed(directory, QLatin1String("crash-"), QLatin1String(".partial"));
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-60);
    for (const QFileInfo& file : files) {
        if (file.lastModified() < stale)
            directory.remove(file.fileName());
    }
}
