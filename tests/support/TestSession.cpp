/*
 * Puts together a private desktop from the parts a test asks for and runs programs in it. start()
 * brings up the display and then the bus, whose services need the display's name. environment()
 * describes the result, and run(), startProgram() and makeCurrent() all take their variables from
 * it, so start() comes first. Programs from startProgram() are kept in _started, each with a log
 * file in the scratch folder, until the session is destroyed.
 */
#include "TestSession.h"

#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>

namespace {

// Waiting on the process reads its output and notes its end, with or without an event
// loop; the short slices leave the loop its turn in between.
bool waitForProcessEnd(QProcess& process, int timeoutMs = patienceMs)
{
    // The state is asked first because waitForFinished() returns false for a process that is not
    // running. One that failed to start therefore counts as ended.
    return waitUntil(
        [&] { return process.state() == QProcess::NotRunning || process.waitForFinished(20); },
        timeoutMs);
}

} // namespace

// Desktop services are started by the bus, so asking for them adds Bus to the parts even when the
// caller left it out.
TestSession::TestSession(Parts parts, const QSize& screen)
    : _parts(parts | ((parts & DesktopServices) ? Bus : Part())), _screen(screen),
      _bus(PrivateBus::Kind::Session,
           (parts & DesktopServices) ? PrivateBus::Services::Desktop : PrivateBus::Services::None)
{
    if (_parts & Home)
        _home.emplace();
}

TestSession::~TestSession()
{
    // Newest first, so a program ends before the ones it may rely on. Members are destroyed after
    // this body, so the display and the bus are still up meanwhile.
    while (!_started.empty()) {
        stopProgram(_started.back().process.get());
        _started.pop_back();
    }
}

// In an entry such as "Xvfb (xvfb)" the first word is looked up in PATH, but the whole entry is
// returned, so the message can show the package too. Entries in `more` are treated the same way.
QStringList TestSession::missingTools(Parts parts, const QStringList& more)
{
    QStringList wanted = more;
    if (parts & Display)
        wanted << QStringLiteral("Xvfb (xvfb)") << QStringLiteral("xdotool (xdotool)");
    if (parts & Bus)
        wanted << QStringLiteral("dbus-daemon (dbus-daemon)");
    QStringList missing;
    for (const QString& tool : std::as_const(wanted))
        if (QStandardPaths::findExecutable(tool.section(QLatin1Char(' '), 0, 0)).isEmpty())
            missing << tool;
    return missing;
}

bool TestSession::start()
{
    if (!_scratch.isValid() || (_home && !_home->isValid())) {
        _why = QStringLiteral("no temporary folder");
        return false;
    }
    if ((_parts & Display) && !_display.start(_screen)) {
        _why = _display.why();
        return false;
    }
    // The services the bus starts on demand live in the session too.
    QProcessEnvironment forTheBus = environment();
    // The bus is not running yet, so environment() can offer no usable address for it here; the
    // services must not inherit that one or the caller's.
    forTheBus.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if ((_parts & Bus) && !_bus.start(forTheBus)) {
        _why = _bus.why();
        return false;
    }
    return true;
}

// Starts from this process's variables and lays the session's over them. It is built anew on each
// call, so a copy taken before start() lacks the display and bus addresses.
QProcessEnvironment TestSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (_home)
        _home->addTo(environment);
    if (_parts & Display) {
        environment.insert(QStringLiteral("DISPLAY"), display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // A toolkit that prefers Wayland would otherwise open its windows on the user's desktop
        // instead of the session's display.
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    if (_parts & Bus)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress());
    // No GL (Xvfb has none worth using), no accessibility bus, no session manager.
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("0"));
    environment.remove(QStringLiteral("SESSION_MANAGER"));
    return environment;
}

void TestSession::makeCurrent() const
{
    const QProcessEnvironment wanted = environment();
    const QProcessEnvironment current = QProcessEnvironment::systemEnvironment();
    // Setting variables alone would leave those that environment() removed, such as
    // SESSION_MANAGER. The loop walks a copy, so unsetting on the way is harmless to it.
    for (const QString& name : current.keys())
        if (!wanted.contains(name))
            qunsetenv(name.toLocal8Bit().constData());
    for (const QString& name : wanted.keys())
        qputenv(name.toLocal8Bit().constData(), wanted.value(name).toLocal8Bit());
}

QString TestSession::configHome() const
{
    // Without a home of its own the session reports the process's variable, which is empty when
    // unset.
    return _home ? _home->configHome() : qEnvironmentVariable("XDG_CONFIG_HOME");
}

QString TestSession::dataHome() const
{
    return _home ? _home->dataHome() : qEnvironmentVariable("XDG_DATA_HOME");
}

// Blocks until the program ends. The exit code is set after a normal exit alone; a timeout, a
// crash or a failed start leaves the default of Result.
TestSession::Result TestSession::run(const QString& program, const QStringList& arguments,
                                     int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    Result result;
    if (!waitForProcessEnd(process, timeoutMs)) {
        process.kill();
        // Collects the killed process before its QProcess is destroyed; what it had written is
        // dropped.
        process.waitForFinished();
        result.errors = QStringLiteral("%1 did not end in time").arg(program);
        return result;
    }
    // The raw bytes are kept beside the text because decoding would spoil binary output, such as
    // the PNG that grab() reads.
    result.bytes = process.readAllStandardOutput();
    result.output = QString::fromLocal8Bit(result.bytes);
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.error() == QProcess::FailedToStart)
        result.errors = process.errorString();
    else if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

bool TestSession::xdotool(const QStringList& arguments) const
{
    return run(QStringLiteral("xdotool"), arguments).exitCode == 0;
}

// The session owns the returned process, so callers must not delete it. Null means it did not
// start, and nothing is kept of it.
QProcess* TestSession::startProgram(const QString& program, const QStringList& arguments)
{
    // The count keeps logs of the same program apart: with two programs already kept, trayer
    // writes to trayer-2.log.
    Started started{
        std::make_unique<QProcess>(),
        _scratch.filePath(
            QStringLiteral("%1-%2.log").arg(QFileInfo(program).fileName()).arg(_started.size()))};
    started.process->setProcessEnvironment(environment());
    started.process->setProcessChannelMode(QProcess::MergedChannels);
    started.process->setStandardOutputFile(started.log, QIODevice::Append);
    started.process->start(program, arguments);
    if (!started.process->waitForStarted(patienceMs))
        return nullptr;
    _started.push_back(std::move(started));
    return _started.back().process.get();
}

// Returns the exit code, or -1 for null, a forced kill or an end by signal; a program that does
// not handle SIGTERM thus gives -1. The entry stays in _started, so outputOf() still works and the
// destructor finds the process already ended.
int TestSession::stopProgram(QProcess* program)
{
    if (program == nullptr)
        return -1;
    if (program->state() != QProcess::NotRunning) {
        ::kill(pid_t(program->processId()), SIGTERM);
        if (!waitForProcessEnd(*program)) {
            program->kill();
            program->waitForFinished();
            return -1;
        }
    }
    return program->exitStatus() == QProcess::NormalExit ? program->exitCode() : -1;
}

// A timeout gives false and leaves the program running.
bool TestSession::waitForEnd(QProcess* program, int timeoutMs) const
{
    return program != nullptr && waitForProcessEnd(*program, timeoutMs);
}

QString TestSession::outputOf(const QProcess* program) const
{
    const auto started = std::find_if(_started.begin(), _started.end(),
                                      [&](const Started& s) { return s.process.get() == program; });
    if (started == _started.end())
        return {};
    // Reads the file rather than the process, so it also works while the program runs, with what
    // has reached the log so far.
    QFile log(started->log);
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

QProcess* TestSession::startTrayer()
{
    QProcess* trayer = startProgram(
        QStringLiteral("trayer"),
        {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
         QStringLiteral("left"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
         QStringLiteral("--width"), QStringLiteral("200"), QStringLiteral("--height"),
         QStringLiteral("26"), QStringLiteral("--SetDockType"), QStringLiteral("true")});
    // Up once its window is; the tray selection is the test's to wait for.
    const bool up = trayer && waitUntil([&] {
                        // The state check saves running xwininfo once trayer has died.
                        return trayer->state() == QProcess::Running &&
                               run(QStringLiteral("xwininfo"),
                                   {QStringLiteral("-name"), QStringLiteral("trayer")})
                                       .exitCode == 0;
                    });
    // A trayer that started but showed no window is still in _started, so the destructor stops it.
    return up ? trayer : nullptr;
}

QStringList TestSession::visibleWindows(const QString& namePattern) const
{
    const Result found =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), namePattern});
    // One window id per line: "12\n34\n" gives two entries, the empty piece after the last newline
    // being skipped.
    return found.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Waits for exactly `count` windows; 0 waits until they are gone. After a timeout the last list
// seen is returned, so the caller has to check its size.
QStringList TestSession::waitForVisibleWindows(const QString& namePattern, int count,
                                               int timeoutMs) const
{
    QStringList windows;
    waitUntil(
        [&] {
            windows = visibleWindows(namePattern);
            return windows.size() == count;
        },
        timeoutMs);
    return windows;
}

// "png:-" sends the picture to standard output; if the command fails, the image returned is null.
QImage TestSession::grab(const QString& windowId) const
{
    const Result png = run(QStringLiteral("import"),
                           {QStringLiteral("-window"), windowId, QStringLiteral("png:-")});
    return QImage::fromData(png.bytes, "PNG");
}

QString TestSession::windowProperty(const QString& windowId, const QString& property) const
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId, property})
        .output.trimmed();
}
