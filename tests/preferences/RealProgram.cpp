/*
 * Runs the velmora program as a child process on the given display, with a session bus of its own,
 * and drives it through xdotool. start() comes first; output() stays empty until terminate() has
 * collected what the program printed.
 */
#include "RealProgram.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

RealProgram::RealProgram(const QString& display) : _display(display) {}

RealProgram::~RealProgram()
{
    // Waiting here ends the program while its bus still exists, since the members are destroyed
    // after this body.
    if (_process.state() != QProcess::NotRunning) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

bool RealProgram::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    // The bus must be running before its address can go into the program's environment.
    if (!_bus.start())
        return false;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), _bus.address());
    _process.setProcessEnvironment(environment);
    _process.setProcessChannelMode(QProcess::MergedChannels);
    _process.start(QStringLiteral(VELMORA_PROGRAM), {});
    return _process.waitForStarted(10000);
}

bool RealProgram::terminate()
{
    if (_process.state() == QProcess::NotRunning)
        return false;
    ::kill(pid_t(_process.processId()), SIGTERM);
    const bool ended = _process.waitForFinished(15000);
    _output = _process.readAll();
    // A program that SIGTERM simply kills reports CrashExit, so true means it handled the signal
    // and left by itself. The exit code is not looked at.
    return ended && _process.exitStatus() == QProcess::NormalExit;
}

bool RealProgram::xdotool(const QStringList& arguments, QByteArray* out) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000))
        return false;
    if (out)
        *out = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool RealProgram::waitForWindows(int count, int milliseconds) const
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QByteArray ids;
        xdotool({"search", "--onlyvisible", "--name", "^Velmora$"}, &ids);
        // Splitting empty output still gives one element, so without the second test no window
        // would pass for one. The count asked for must be at least 1.
        if (ids.trimmed().split('\n').count() == count && !ids.trimmed().isEmpty())
            return true;
        QThread::msleep(100);
    }
    return false;
}
