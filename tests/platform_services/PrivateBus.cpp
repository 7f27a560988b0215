/*
 * Starts a dbus-daemon of its own from a generated configuration and learns its address from the
 * daemon's output. The constructor does all of this and blocks while doing so; a failure is kept
 * in m_startError instead of being thrown. waitForName then needs that address to ask the bus
 * whether a service has arrived.
 */
#include "PrivateBus.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gio/gio.h>

namespace {

constexpr int startTimeoutMs = 10000;

// The open policy lets a service claim any name and any user connect, with no further policy
// files. EXTERNAL identifies a client by the user id of its socket connection.
QByteArray configuration(PrivateBus::Kind kind, const QString& socketPath)
{
    return QStringLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>%1</type>\n"
               "  <listen>unix:path=%2</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow user=\"*\"/>\n"
               "    <allow own=\"*\"/>\n"
               "    <allow send_destination=\"*\"/>\n"
               "    <allow receive_sender=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n")
        .arg(kind == PrivateBus::Kind::System ? "system" : "session", socketPath)
        .toUtf8();
}

} // namespace

PrivateBus::PrivateBus(Kind kind)
{
    // Daemons running as other users (polkitd, a client run as nobody) reach the socket.
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const QString config = m_dir.filePath("bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(configuration(kind, m_dir.filePath("socket"))) < 0) {
        m_startError = "cannot write " + config;
        return;
    }
    // Flushes the buffered text to disk before the daemon reads it.
    file.close();
    // Without forking, the daemon stays this QProcess's own child, so the destructor can stop it.
    m_daemon.start("dbus-daemon",
                   {"--config-file=" + config, "--nofork", "--nopidfile", "--print-address"});
    if (!m_daemon.waitForStarted(startTimeoutMs)) {
        m_startError = "dbus-daemon (Debian package dbus-daemon): " + m_daemon.errorString();
        return;
    }
    // On a timeout the address stays empty, which the next check turns into an error.
    if (m_daemon.waitForReadyRead(startTimeoutMs))
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        m_startError = "dbus-daemon printed no address: " + m_daemon.readAllStandardError();
}

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

bool PrivateBus::waitForName(const QString& name, int timeoutMs) const
{
    // The message bus flag makes GDBus send the opening Hello call, which a bus demands before any
    // other. A failed connection returns false at once, without retrying.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        m_address.toUtf8().constData(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!bus)
        return false;
    bool owned = false;
    QElapsedTimer waited;
    waited.start();
    // A failed call counts as "not yet". One round can take 1000 ms plus the 50 ms pause, so the
    // wait may overrun timeoutMs by about that much; with a timeout of 0 nothing is asked.
    while (!owned && waited.elapsed() < timeoutMs) {
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", g_variant_new("(s)", name.toUtf8().constData()), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
        if (reply) {
            gboolean hasOwner = FALSE;
            g_variant_get(reply, "(b)", &hasOwner);
            owned = hasOwner;
            g_variant_unref(reply);
        }
        if (!owned)
            QThread::msleep(50);
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return owned;
}
