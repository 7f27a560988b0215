/*
 * Saves a report of the dying process by means that work inside a signal handler. prepare runs
 * ahead of a crash and stores both paths in static buffers; write then sends the fields through a
 * SignalSafeFile to the partial file and renames it once it is complete. Three atomic flags tie
 * these together: paths ready, writer chosen, writer done. The order and spelling of the fields
 * are what QVCrashReportReader::parse expects.
 */
#include "QVCrashReportWriter.h"

#include <QDir>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char g_partialPath[PATH_MAX];
char g_finalPath[PATH_MAX];
std::atomic<bool> g_prepared{false};
std::atomic<bool> g_written{false};
std::atomic<bool> g_finished{false};

// Another thread crashed at the same moment and is writing: give it time to finish
// before this thread lets the process end.
void waitForOtherWriter()
{
    // 300 pauses of 10 milliseconds make at most about 3 seconds, even if the writer never
    // finishes.
    const struct timespec pause = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 300 && !g_finished; ++i)
        ::nanosleep(&pause, nullptr);
}

// A small output buffer on the stack; every piece of formatting below is plain code
// without locks or allocation.
class SignalSafeFile
{
public:
    explicit SignalSafeFile(int fd) : _fd(fd) {}

    void text(const char* text) { bytes(text, std::strlen(text)); }

    void bytes(const char* data, size_t length)
    {
        // 5000 bytes into an empty buffer go as 2048, 2048 and 904; the last part waits in the
        // buffer for the next flush.
        while (length > 0) {
            if (_used == sizeof _buffer)
                flush();
            const size_t room = sizeof _buffer - _used;
            const size_t part = length < room ? length : room;
            std::memcpy(_buffer + _used, data, part);
            _used += part;
            data += part;
            length -= part;
        }
    }

    void decimal(unsigned long long value)
    {
        char digits[24];
        int count = 0;
        // The last digit comes first, so 305 is stored as 5, 0, 3 and written out backwards. The
        // do loop gives 0 its one digit.
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (count > 0)
            bytes(&digits[--count], 1);
    }

    void hexadecimal(unsigned long long value)
    {
        static const char Digits[] = "0123456789abcdef";
        char digits[16];
        int count = 0;
        do {
            digits[count++] = Digits[value & 0xf];
            value >>= 4;
        } while (value > 0);
        text("0x");
        while (count > 0)
            bytes(&digits[--count], 1);
    }

    // "key <length>\n<bytes>\n": the value may hold line breaks.
    void field(const char* key, const char* value)
    {
        // A null value is written as an empty one, with length 0, so the reader still finds the
        // field.
        const size_t length = value ? std::strlen(value) : 0;
        text(key);
        text(" ");
        decimal(length);
        text("\n");
        bytes(value ? value : "", length);
        text("\n");
    }

    void copyFrom(const char* path)
    {
        const int source = ::open(path, O_RDONLY | O_CLOEXEC);
        if (source < 0)
            return;
        flush();
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::read(source, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            bytes(chunk, static_cast<size_t>(got));
            flush();
        }
        ::close(source);
    }

    bool flush()
    {
        size_t done = 0;
        while (done < _used) {
            const ssize_t wrote = ::write(_fd, _buffer + done, _used - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0) {
                // Kept for good, so the result of the last flush speaks for the whole file.
                _failed = true;
                break;
            }
            done += static_cast<size_t>(wrote);
        }
        // Emptied even after a failure; otherwise bytes() would find no room and loop forever.
        _used = 0;
        return !_failed;
    }

private:
    int _fd;
    char _buffer[2048];
    size_t _used = 0;
    bool _failed = false;
};

} // namespace

bool QVCrashReportWriter::prepare(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QString stem = QStringLiteral("%1/crash-%2-%3")
                             .arg(folder)
                             .arg(static_cast<qint64>(std::time(nullptr)))
                             .arg(::getpid());
    const QByteArray partial = QFile::encodeName(stem + QStringLiteral(".partial"));
    const QByteArray final = QFile::encodeName(stem + QString::fromLatin1(FileSuffix));
    // An equal size is too long as well: the terminating zero, copied by the + 1 below, needs a
    // place.
    if (partial.size() >= PATH_MAX || final.size() >= PATH_MAX)
        return false;
    std::memcpy(g_partialPath, partial.constData(), static_cast<size_t>(partial.size()) + 1);
    std::memcpy(g_finalPath, final.constData(), static_cast<size_t>(final.size()) + 1);
    // Set last, as write() uses the paths as soon as it sees this flag.
    g_prepared = true;
    return true;
}

bool QVCrashReportWriter::isPrepared()
{
    return g_prepared;
}

QString QVCrashReportWriter::reportPath()
{
    return g_prepared ? QFile::decodeName(g_finalPath) : QString();
}

bool QVCrashReportWriter::write(const char* name, const char* reason, int signalNumber,
                                const void* faultAddress, void* const* frames, int depth)
{
    if (!g_prepared)
        return false;
    // The exchange lets exactly one caller see false, even when several threads crash together.
    if (g_written.exchange(true)) {
        waitForOtherWriter();
        return false;
    }
    const int fd = ::open(g_partialPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Set on failure too, or a waiting thread would sleep out its whole time.
        g_finished = true;
        return false;
    }
    SignalSafeFile file(fd);
    file.text("VelmoraCrashReport 1\n");
    file.field("name", name);
    file.field("reason", reason);
    file.text("signal ");
    file.decimal(static_cast<unsigned>(signalNumber));
    file.text("\n");
    // SIGABRT does not come from a memory access, so there is no fault address to show.
    if (signalNumber != 0 && signalNumber != SIGABRT) {
        file.text("address ");
        file.hexadecimal(reinterpret_cast<unsigned long long>(faultAddress));
        file.text("\n");
    }
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    file.text("time ");
    file.decimal(static_cast<unsigned long long>(now.tv_sec));
    file.text("\nframes ");
    // A negative depth is written as 0, which agrees with the loop below writing no lines.
    file.decimal(static_cast<unsigned>(depth > 0 ? depth : 0));
    file.text("\n");
    for (int i = 0; i < depth; ++i) {
        file.hexadecimal(reinterpret_cast<unsigned long long>(frames[i]));
        file.text("\n");
    }
    file.text("maps\n");
    file.copyFrom("/proc/self/maps");
    const bool complete = file.flush();
    ::close(fd);
    // The final name appears only once everything was written; a failed attempt stays behind as
    // ".partial" for removeLeftovers.
    const bool saved = complete && ::rename(g_partialPath, g_finalPath) == 0;
    // Comes after the rename, so that a waiting thread does not let the process end before the
    // report has its final name.
    g_finished = true;
    return saved;
}
