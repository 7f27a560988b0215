#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A dbus-daemon of the test's own on a socket in a temporary folder, open to every user
// and with no service files, so nothing is started on demand. Stopped when destroyed.
class PrivateBus
{
public:
    enum class Kind { Session, System };

    explicit PrivateBus(Kind kind);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon did not start; startError() then says why.
    QString address() const { return m_address; }
    QString startError() const { return m_startError; }

    // Waits until someone owns the name on this bus; false after timeoutMs.
    bool waitForName(const QString& name, int timeoutMs) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_startError;
};
