#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A dbus-daemon of the test's own, on a socket in a temporary folder, open to every user
// (daemons that run as another user, such as polkitd, reach it). With no service files
// only what the test starts is there; with the desktop's, the session services installed
// on the system (xfconfd for a panel) start on demand as on a desktop. Stopped when
// destroyed.
class PrivateBus
{
public:
    enum class Kind { Session, System };
    enum class Services { None, Desktop };

    explicit PrivateBus(Kind kind = Kind::Session, Services services = Services::None)
        : _kind(kind), _services(services)
    {
    }
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // False with why() when the daemon did not start. The services it starts on demand get
    // `environment` (the session's home and display).
    bool start(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    QString why() const { return _why; }
    QString address() const { return _address; } // empty until started

    // A new connection to the bus under a name of its own, closed with the bus.
    QDBusConnection connect(const QString& connectionName);
    // Waits until someone owns the name on this bus.
    bool waitForName(const QString& name, int timeoutMs) const;

private:
    Kind _kind;
    Services _services;
    QTemporaryDir _folder;
    QProcess _daemon;
    QString _address;
    QString _why;
    QStringList _connectionNames;
};
