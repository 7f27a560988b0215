#pragma once

#include "ThreadedDBusDouble.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Stands in for the desktop portal's GlobalShortcuts on a private bus (no portal with
// that interface runs here): creates sessions, binds what it is asked to, answers
// through Request objects' Response signals as the portal does, and emits Activated
// when the test says a shortcut was pressed.
class GlobalShortcutsPortalDouble : public ThreadedDBusDouble
{
public:
    struct Behaviour
    {
        uint sessionResponse = 0; // 0 success, 1 cancelled, 2 other
        uint bindResponse = 0;
        bool listBoundShortcut = true; // the bind answer names the shortcut
    };

    GlobalShortcutsPortalDouble();
    explicit GlobalShortcutsPortalDouble(Behaviour behaviour);
    ~GlobalShortcutsPortalDouble() override;

    // What the program asked for.
    struct Bound
    {
        QString session;
        QString id;
        QVariantMap properties;
    };
    QList<Bound> bound() const;
    QStringList sessions() const;
    QStringList closedSessions() const;

    // Sends Activated for a session and shortcut id, as pressing the keys would.
    void press(const QString& session, const QString& id);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void respond(const QDBusMessage& call, const QDBusConnection& connection, uint response,
                 const QVariantMap& results, const QString& handleToken);

    Behaviour _behaviour;
    mutable QMutex _mutex;
    QList<Bound> _bound;
    QStringList _sessions;
    QStringList _closed;
};
