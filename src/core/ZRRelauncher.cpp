/*
 * Replaces the running process image through execv, so no child is made and the process ID stays
 * the same. The form without parameters collects the current path and arguments; the other encodes
 * them, marks open descriptors to close on exec and makes the call. Control comes back only on
 * failure, with a text that says why.
 */
#include "ZRRelauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
// Whatever this process has open stays with it: the new start opens its own.
void closeOnExec()
{
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return;
    const int own = dirfd(fds);
    while (dirent* entry = readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Passes over "." and "..", which are not numbers, the three standard streams, and the
        // descriptor this listing itself reads from.
        if (*end != '\0' || fd <= STDERR_FILENO || fd == own)
            continue;
        const int flags = fcntl(int(fd), F_GETFD);
        if (flags >= 0)
            fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    }
    closedir(fds);
}
} // namespace

QString ZRRelauncher::relaunch()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst(); // the program's own name; argv[0] is set anew below
    return relaunch(QCoreApplication::applicationFilePath(), arguments);
}

QString ZRRelauncher::relaunch(const QString& executable, const QStringList& arguments)
{
    if (executable.isEmpty())
        return QStringLiteral("The program's own file is not known.");
    const QByteArray path = QFile::encodeName(executable);
    QList<QByteArray> encoded{path};
    for (const QString& argument : arguments)
        encoded.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    // execv finds the end of the array by this null pointer. The other pointers borrow the buffers
    // in encoded, which must stay unchanged until the call.
    argv.push_back(nullptr);

    closeOnExec();
    ::execv(path.constData(), argv.data());
    return QStringLiteral("%1 could not be started again: %2")
        .arg(QDir::toNativeSeparators(executable), QString::fromLocal8Bit(std::strerror(errno)));
}
