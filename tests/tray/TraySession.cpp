/*
 * Runs the desktop side of a tray test: the xfce4 panel, a trayer and one further program, all
 * started and stopped through _session. _panel, _trayer and _program hold the process last
 * started, or null, and _stop() sets them back to null. The panel's configuration goes to disk
 * before the panel starts, because the panel reads it on startup.
 */
#include "TraySession.h"

#include <QDir>
#include <QFile>

namespace {

// The number in plugin-ids picks the entry under plugins: 1 leads to plugin-1, the systray.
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

bool TraySession::startXfcePanel(PanelSetup setup)
{
    if (!_writeXfcePanelConfig(setup))
        return false;
    _panel = _session.startProgram(QStringLiteral("xfce4-panel"),
                                   {QStringLiteral("--disable-wm-check")});
    // The watcher is up once its interface answers.
    return _panel && waitUntil([&] {
               // The state is asked first, so gdbus isn't run while the panel is down. If the wait
               // fails, _panel stays set and stopXfcePanel() can still end it.
               return _panel->state() == QProcess::Running &&
                      run(QStringLiteral("gdbus"),
                          {QStringLiteral("introspect"), QStringLiteral("--session"),
                           QStringLiteral("-d"), QStringLiteral("org.kde.StatusNotifierWatcher"),
                           QStringLiteral("-o"), QStringLiteral("/StatusNotifierWatcher")})
                              .exitCode == 0;
           });
}

void TraySession::stopXfcePanel()
{
    _stop(_panel);
}

bool TraySession::startTrayer()
{
    _trayer = _session.startTrayer();
    return _trayer != nullptr;
}

void TraySession::stopTrayer()
{
    _stop(_trayer);
}

bool TraySession::startProgram(const QString& program, const QStringList& arguments)
{
    // There is one pointer for such programs, so the earlier one is stopped before its pointer is
    // overwritten.
    _stop(_program);
    _program = _session.startProgram(program, arguments);
    return _program != nullptr;
}

void TraySession::stopProgram()
{
    _stop(_program);
}

bool TraySession::programRunning() const
{
    // A program that quits by itself leaves _program set, so the pointer alone doesn't tell.
    return _program && _program->state() == QProcess::Running;
}

// Takes the pointer by reference so that the caller's own member becomes null.
void TraySession::_stop(QProcess*& process)
{
    _session.stopProgram(process);
    process = nullptr;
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
    const QString folder = configHome() + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml");
    // A folder that can't be made shows up as a failed open below.
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/xfce4-panel.xml"));
    // Truncating drops the tail of a longer configuration from an earlier start, and a short write
    // counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(config) == config.size();
}
