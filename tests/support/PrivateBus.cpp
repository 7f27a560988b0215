/*
 * Runs a dbus-daemon as a child process and hands out connections to it. start() writes a
 * configuration file, launches the daemon on it and keeps the address the daemon prints. connect()
 * and waitForName() dial that address, so they need a start() that returned true. The destructor
 * closes the connections made by connect() before it ends the daemon.
 */
#include "PrivateBus.h"

#include "WaitUntil.h"

#include <QDBusConnectionInterface>
#include <QFile>

namespace {

// One arg() call fills the three places together, so a percent sign in socketPath is not taken for
// another place marker.
QByteArray configuration(PrivateBus::Kind kind, PrivateBus::Services services,
                         const QString& socketPath)
{
    return QStringLiteral(
               R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>%1</type>
  <listen>unix:path=%2</listen>
  <auth>EXTERNAL</auth>%3
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
)")
        .arg(kind == PrivateBus::Kind::System ? QStringLiteral("system")
                                              : QStringLiteral("session"),
             socketPath,
             services == PrivateBus::Services::Desktop
                 ? QStringLiteral("\n  <standard_session_servicedirs/>")
                 : QString())
        .toUtf8();
}

} // namespace

PrivateBus::~PrivateBus()
{
    // Qt keeps named connections in a table of the whole process, so they would outlive this
    // object if they were not dropped by name.
    for (const QString& name : std::as_const(_connectionNames))
        QDBusConnection::disconnectFromBus(name);
    if (_daemon.state() == QProcess::NotRunning)
        return;
    _daemon.terminate();
    if (!_daemon.waitForFinished(patienceMs)) {
        _daemon.kill();
        _daemon.waitForFinished();
    }
}

bool PrivateBus::start(const QProcessEnvironment& environment)
{
    if (!_folder.isValid()) {
        _why = QStringLiteral("no temporary folder for the bus");
        return false;
    }
    // QTemporaryDir makes its folder accessible to the owner alone; without these bits another
    // user's process could not get to the socket inside.
    QFile::setPermissions(_folder.path(), QFile::permissions(_folder.path()) | QFile::ReadOther |
                                              QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const QString config = _folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(configuration(_kind, _services, _folder.filePath(QStringLiteral("socket")))) <
            0) {
        _why = QStringLiteral("cannot write ") + config;
        return false;
    }
    // Writes are buffered: closing puts the text on disk before the daemon reads it.
    file.close();
    _daemon.setProcessEnvironment(environment);
    _daemon.setStandardErrorFile(QProcess::nullDevice());
    // With --nofork the daemon stays the process _daemon holds, so state() and terminate() act on
    // it; descriptor 1 is the output read below.
    _daemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    // It prints its address once it listens.
    waitUntil([&] {
        // Reads the pipe without an event loop, in slices of 100 ms; a daemon that exits ends the
        // wait early.
        _daemon.waitForReadyRead(100);
        return _daemon.canReadLine() || _daemon.state() == QProcess::NotRunning;
    });
    // An early exit or a timeout leaves no line to read, so an empty address stands for both
    // failures.
    _address = QString::fromUtf8(_daemon.readLine()).trimmed();
    if (_address.isEmpty()) {
        _why = QStringLiteral("dbus-daemon (Debian package dbus-daemon) did not start: ") +
               _daemon.errorString();
        return false;
    }
    return true;
}

QDBusConnection PrivateBus::connect(const QString& connectionName)
{
    _connectionNames.append(connectionName);
    return QDBusConnection::connectToBus(_address, connectionName);
}

bool PrivateBus::waitForName(const QString& name, int timeoutMs) const
{
    const QString connectionName = QStringLiteral("velmora-test-wait-for-name");
    bool owned = false;
    {
        // This handle has to be gone before disconnectFromBus(), since a living copy keeps the
        // connection open; hence the inner block. The interface is null when the connection
        // failed, which counts as not owned.
        const QDBusConnection bus = QDBusConnection::connectToBus(_address, connectionName);
        owned =
            waitUntil([&] { return bus.interface() && bus.interface()->isServiceRegistered(name); },
                      timeoutMs);
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return owned;
}
