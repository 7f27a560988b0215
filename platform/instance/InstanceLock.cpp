/*
 * Takes an advisory lock on a file whose name comes from the settings path, so that processes
 * given the same settings file compete for one lock. acquire() opens that file, tries the lock
 * without waiting and writes its process id into it; a process that finds the lock taken reads the
 * id back instead. The descriptor in _fd carries the lock: it is set only on success and closing
 * it lets go.
 */
#include "InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velmora {

// The file stays on disk: unlinking it would let one process lock a new file of that name while
// another still holds the old one.
InstanceLock::~InstanceLock()
{
    if (_fd >= 0)
        ::close(_fd);
}

QString InstanceLock::lockFilePath(const QString& settingsPath)
{
    // Qt falls back to a private folder of its own when XDG_RUNTIME_DIR is not set.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Made absolute first, so a relative and a full path to one file give the same name; the hash
    // turns a path of any length into 16 hex digits.
    const QByteArray name = QCryptographicHash::hash(
        QFileInfo(settingsPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    return folder + QStringLiteral("/velmora-") + QString::fromLatin1(name.toHex().left(16)) +
           QStringLiteral(".lock");
}

InstanceLock::Result InstanceLock::acquire(const QString& settingsPath, qint64* holder,
                                           QString* error)
{
    // flock() treats a second open of the file as a rival even within one process, so without this
    // test a repeated call would report HeldElsewhere with our own id.
    if (_fd >= 0)
        return Result::Acquired;
    const QString path = lockFilePath(settingsPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // No O_TRUNC, since the file may hold another process's id, read below. O_CLOEXEC keeps
    // programs we start from inheriting the descriptor and the lock with it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, as the calls below may overwrite errno.
        const int why = errno;
        if (why == EWOULDBLOCK) {
            char text[32] = {};
            // "4711\n" gives 4711; a holder that has locked but not yet written its id leaves an
            // empty file, which gives 0.
            const ssize_t length = ::pread(fd, text, sizeof text - 1, 0);
            if (holder)
                *holder = length > 0 ? QByteArray(text, int(length)).trimmed().toLongLong() : 0;
            ::close(fd);
            return Result::HeldElsewhere;
        }
        ::close(fd);
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(why)));
        return Result::Failed;
    }
    // Who holds it, for the message a second start gives.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Emptied first: "512\n" written over "48213\n" would leave "512\n3\n", which does not read as
    // a number.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0) {
        // The lock holds without the note; the note is only for the message.
    }
    _fd = fd;
    return Result::Acquired;
}

} // namespace velmora
