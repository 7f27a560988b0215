/*
 * Runs an Xvfb child process and sends it input through xdotool. start() spawns the server, then
 * blocks on a pipe until the display number arrives and keeps it as ":N". xdotool() hands that
 * string to its own child as DISPLAY, so it needs a start() that returned true. stop() ends and
 * reaps the child and clears pid and display; start() calls it first and again when no number
 * arrives.
 */
#include "XvfbServer.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

bool XvfbServer::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool XvfbServer::start(const QStringList& extraArguments)
{
    stop();
    int fds[2];
    if (pipe(fds) != 0)
        return false;

    // The child inherits the pipe's write end under the same number, because pipe() sets no
    // close-on-exec flag.
    QList<QByteArray> arguments = {"Xvfb",      "-displayfd", QByteArray::number(fds[1]),
                                   "-screen",   "0",          "640x480x24",
                                   "-nolisten", "tcp",        "-noreset"};
    for (const QString& argument : extraArguments)
        arguments.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    // argv points into the buffers of arguments, so that list must stay unchanged until the spawn.
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, an Xvfb that dies early gives end of file at once instead of
    // a 10 s wait.
    close(fds[1]);
    if (spawned != 0) {
        m_pid = 0;
        close(fds[0]);
        return false;
    }

    // Xvfb writes the display number once it accepts connections.
    QByteArray number;
    pollfd readable{fds[0], POLLIN, 0};
    // The number may come in pieces; only the newline shows that it is complete. The 10 s apply to
    // each wait.
    while (!number.endsWith('\n') && poll(&readable, 1, 10000) > 0) {
        char chunk[16];
        const ssize_t got = read(fds[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        number.append(chunk, got);
    }
    close(fds[0]);
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (!ok) {
        stop();
        return false;
    }
    m_display = QStringLiteral(":%1").arg(display);
    return true;
}

void XvfbServer::stop()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = 0;
    m_display.clear();
}

bool XvfbServer::xdotool(const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
