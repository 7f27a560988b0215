#include "TraySession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>

namespace {

// Spins the event loop when there is one, so the test program stays responsive.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

constexpr const char* xfcePanelConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="40"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="square-icons" type="bool" value="false"/>
      <property name="icon-size" type="uint" value="22"/>
    </property>
  </property>
</channel>
)";

} // namespace

TraySession::TraySession() = default;

TraySession::~TraySession()
{
    _stop(_program);
    _stop(_trayer);
    _stop(_panel);
    _stop(_bus);
    _stop(_xvfb);
}

QString TraySession::home() const
{
    return _scratch.path() + QStringLiteral("/home");
}

bool TraySession::start(const QSize& screen)
{
    if (!_scratch.isValid()) {
        _error = QStringLiteral("no scratch folder");
        return false;
    }
    const QString run = _scratch.path() + QStringLiteral("/run");
    QDir().mkpath(run);
    QFile::setPermissions(run,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(home() + QStringLiteral("/.config"));

    _environment = QProcessEnvironment::systemEnvironment();
    _environment.insert(QStringLiteral("HOME"), home());
    _environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
    _environment.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
    _environment.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
    _environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    _environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    _environment.remove(QStringLiteral("SESSION_MANAGER"));

    // Xvfb picks a display number nobody holds and tells it on its standard output, so
    // test programs that start at the same moment never share a display (and a tray).
    auto xvfb = std::make_unique<QProcess>();
    xvfb->setProcessEnvironment(_environment);
    xvfb->setStandardErrorFile(QProcess::nullDevice());
    xvfb->start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"),
                 QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                 QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // No event loop runs yet: the process is read by waiting on it.
    QByteArray number;
    const QDeadlineTimer deadline(10000);
    while (!number.contains('\n') && xvfb->state() != QProcess::NotRunning &&
           !deadline.hasExpired()) {
        xvfb->waitForReadyRead(100);
        number += xvfb->readAllStandardOutput();
    }
    if (number.contains('\n') && xvfb->state() == QProcess::Running) {
        _xvfb = std::move(xvfb);
        _display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    } else {
        _stop(xvfb);
    }
    if (!_xvfb) {
        _error = QStringLiteral("could not start Xvfb");
        return false;
    }
    _environment.insert(QStringLiteral("DISPLAY"), _display);

    const QString socket = run + QStringLiteral("/bus");
    _busAddress = QStringLiteral("unix:path=") + socket;
    _bus = _spawn(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--address=") + _busAddress});
    if (!waitFor([&] { return QFileInfo::exists(socket) || _bus->state() == QProcess::NotRunning; },
                 10000) ||
        _bus->state() != QProcess::Running) {
        _error = QStringLiteral("could not start dbus-daemon");
        return false;
    }
    _environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), _busAddress);

    for (const QString& key : {QStringLiteral("HOME"), QStringLiteral("XDG_CONFIG_HOME"),
                               QStringLiteral("XDG_DATA_HOME"), QStringLiteral("XDG_CACHE_HOME"),
                               QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("DISPLAY"),
                               QStringLiteral("DBUS_SESSION_BUS_ADDRESS")})
        qputenv(key.toLocal8Bit().constData(), _environment.value(key).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    qputenv("QT_ACCESSIBILITY", "0");
    qunsetenv("SESSION_MANAGER");
    return true;
}

bool TraySession::startXfcePanel(PanelSetup setup)
{
    if (!_writeXfcePanelConfig(setup))
        return false;
    _panel = _spawn(QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")});
    // The watcher is up once its interface answers.
    return waitFor(
        [&] {
            return _panel->state() == QProcess::Running &&
                   run(QStringLiteral("gdbus"),
                       {QStringLiteral("introspect"), QStringLiteral("--session"),
                        QStringLiteral("-d"), QStringLiteral("org.kde.StatusNotifierWatcher"),
                        QStringLiteral("-o"), QStringLiteral("/StatusNotifierWatcher")},
                       2000)
                           .exitCode == 0;
        },
        20000);
}

void TraySession::stopXfcePanel()
{
    _stop(_panel);
}

bool TraySession::startTrayer()
{
    _trayer =
        _spawn(QStringLiteral("trayer"),
               {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                QStringLiteral("left"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                QStringLiteral("--width"), QStringLiteral("200"), QStringLiteral("--height"),
                QStringLiteral("26"), QStringLiteral("--SetDockType"), QStringLiteral("true")});
    // Its window is up; the test waits for the tray selection itself, over its own X
    // connection.
    return waitFor(
        [&] {
            return _trayer->state() == QProcess::Running &&
                   run(QStringLiteral("xwininfo"),
                       {QStringLiteral("-name"), QStringLiteral("trayer")}, 2000)
                           .exitCode == 0;
        },
        10000);
}

void TraySession::stopTrayer()
{
    _stop(_trayer);
}

TraySession::Result TraySession::run(const QString& program, const QStringList& arguments,
                                     int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(_environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Result result;
    if (!waitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        result.output = QStringLiteral("timed out");
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

std::unique_ptr<QProcess> TraySession::_spawn(const QString& program,
                                              const QStringList& arguments) const
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(_environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    process->waitForStarted(5000);
    return process;
}

void TraySession::_stop(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    process.reset();
}

bool TraySession::_writeXfcePanelConfig(PanelSetup setup)
{
    // A ready panel configuration skips the first-run dialog. The stock one is what the
    // dialog's "Use default config" gives a new user.
    QByteArray config = xfcePanelConfig;
    if (setup == PanelSetup::Stock) {
        QFile stock(QStringLiteral("/etc/xdg/xfce4/panel/default.xml"));
        if (!stock.open(QIODevice::ReadOnly)) {
            _error = QStringLiteral("no stock panel configuration: ") + stock.errorString();
            return false;
        }
        config = stock.readAll();
    }
    const QString folder = home() + QStringLiteral("/.config/xfce4/xfconf/xfce-perchannel-xml");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/xfce4-panel.xml"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(config) == config.size();
}

bool TraySession::startProgram(const QString& program, const QStringList& arguments)
{
    _stop(_program);
    _program = std::make_unique<QProcess>();
    _program->setProcessEnvironment(_environment);
    _program->setProcessChannelMode(QProcess::MergedChannels);
    _program->setStandardOutputFile(programLog(), QIODevice::Append);
    _program->start(program, arguments);
    return _program->waitForStarted(5000);
}

void TraySession::stopProgram()
{
    _stop(_program);
}

bool TraySession::programRunning() const
{
    return _program && _program->state() == QProcess::Running;
}

QString TraySession::programLog() const
{
    return _scratch.path() + QStringLiteral("/program.log");
}
