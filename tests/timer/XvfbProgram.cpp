/*
 * Runs a small desktop session out of child processes and queries it. start() brings up the X
 * server, learns its display number, then starts a bus; launch() and startHelper() pass both on in
 * the environment of what they run, so start() must have succeeded before either. The window
 * queries go through tool(), which runs one short process per call and blocks meanwhile. Each wait
 * has a time limit, so a child that hangs does not hold the test forever.
 */
#include "XvfbProgram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

namespace {
// Asks first and kills only after 3 seconds. A process that never started is NotRunning, so this
// also suits an object whose start() failed halfway.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}
} // namespace

XvfbProgram::XvfbProgram() = default;

// Clients go before what they depend on, with the display last, since X clients die when their
// server goes. _home is the first member and so is destroyed last, after the processes that write
// there have been stopped.
XvfbProgram::~XvfbProgram()
{
    stop(_program);
    for (auto it = _helpers.rbegin(); it != _helpers.rend(); ++it)
        stop(**it);
    stop(_bus);
    stop(_xvfb);
}

QStringList XvfbProgram::missingTools()
{
    QStringList missing;
    for (const char* tool : {"Xvfb", "xdotool", "xprop", "import", "dbus-daemon"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            missing << QLatin1String(tool);
    return missing;
}

bool XvfbProgram::start(QString* why)
{
    if (!_home.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    // Xvfb picks a free display itself and writes its number to the descriptor given:
    // standard output here.
    _xvfb.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")});
    if (!_xvfb.waitForStarted(5000)) {
        *why = QStringLiteral("Xvfb did not start");
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // The server writes the number once it is ready, so this also waits for that. A whole line is
    // needed: "12" read after its first digit would name display :1.
    while (!_xvfb.canReadLine() && waited.elapsed() < 10000)
        _xvfb.waitForReadyRead(200);
    const QByteArray number = _xvfb.readLine().trimmed();
    if (number.isEmpty()) {
        *why = QStringLiteral("Xvfb named no display: ") +
               QString::fromLocal8Bit(_xvfb.readAllStandardError());
        return false;
    }
    _display = QStringLiteral(":") + QString::fromLatin1(number);

    // A bus of our own, so that nothing autolaunches one that outlives the test; what it
    // starts on demand (a keyring) lives in the test's home, not in the caller's session.
    _bus.setProcessEnvironment(sessionEnvironment());
    // --nofork keeps the daemon our own child, which stop() can end; the address comes on standard
    // output like the display number.
    _bus.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    waited.restart();
    while (!_bus.canReadLine() && waited.elapsed() < 10000)
        _bus.waitForReadyRead(200);
    _busAddress = QString::fromLatin1(_bus.readLine().trimmed());
    if (_busAddress.isEmpty()) {
        *why = QStringLiteral("no session bus");
        return false;
    }
    return true;
}

bool XvfbProgram::launch(const QString& executable, QString* why)
{
    QProcessEnvironment env = sessionEnvironment();
    // sessionEnvironment() drops the caller's bus address, so ours goes in afterwards.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), _busAddress);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    _program.setProcessEnvironment(env);
    _program.start(executable, {});
    if (!_program.waitForStarted(5000)) {
        *why = QStringLiteral("the program did not start: ") + _program.errorString();
        return false;
    }
    // True means only that the process runs; its windows may come later, which
    // waitForVisibleWindows() is for.
    return true;
}

QProcessEnvironment XvfbProgram::sessionEnvironment() const
{
    const QString root = _home.path();
    for (const char* sub : {"config", "data", "cache", "run"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    // The XDG rules want the runtime folder open to its owner alone, and programs may refuse one
    // that is not.
    QFile::setPermissions(root + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("DISPLAY"), _display);
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

bool XvfbProgram::startHelper(const QString& program, const QStringList& arguments)
{
    auto helper = std::make_unique<QProcess>();
    QProcessEnvironment env = sessionEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), _busAddress);
    helper->setProcessEnvironment(env);
    helper->start(program, arguments);
    const bool started = helper->waitForStarted(5000);
    // Kept even when it failed to start, as stop() passes over a process that is not running.
    _helpers.push_back(std::move(helper));
    return started;
}

int XvfbProgram::terminate()
{
    if (_program.state() == QProcess::NotRunning)
        return _program.exitCode();
    ::kill(pid_t(_program.processId()), SIGTERM);
    if (!_program.waitForFinished(10000)) {
        _program.kill();
        _program.waitForFinished(3000);
        return -1;
    }
    // Dying from SIGTERM's default action counts as a crash in QProcess and gives -1, so 0 means
    // the program caught the signal and ended by itself.
    return _program.exitStatus() == QProcess::NormalExit ? _program.exitCode() : -1;
}

QByteArray XvfbProgram::tool(const QString& name, const QStringList& arguments, int* exitCode)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), _display);
    process.setProcessEnvironment(env);
    process.start(name, arguments);
    process.waitForFinished(15000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

QStringList XvfbProgram::visibleWindows(const QString& namePattern)
{
    const QByteArray out =
        tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), namePattern});
    // xdotool prints one id per line; no match prints nothing, and SkipEmptyParts makes that an
    // empty list, not a list holding one empty string.
    return QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Looks at least once, even with a timeout of 0. On timeout the last list seen is returned, so the
// caller must check its size; a count of 0 waits for the windows to go.
QStringList XvfbProgram::waitForVisibleWindows(const QString& namePattern, int count, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    QStringList windows;
    do {
        windows = visibleWindows(namePattern);
        if (windows.size() == count)
            return windows;
        QThread::msleep(200);
    } while (waited.elapsed() < timeoutMs);
    return windows;
}

QImage XvfbProgram::grab(const QString& windowId)
{
    // The PNG comes through standard output, so no file is needed; if import fails and writes
    // nothing, the image returned is null.
    const QByteArray png = tool(QStringLiteral("import"),
                                {QStringLiteral("-window"), windowId, QStringLiteral("png:-")});
    return QImage::fromData(png, "PNG");
}

QString XvfbProgram::windowProperty(const QString& windowId, const QString& property)
{
    // This is xprop's raw answer, with the property's name and type still in front of the value.
    return QString::fromLatin1(
        tool(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId, property}).trimmed());
}
