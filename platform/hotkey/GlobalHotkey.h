#pragma once

#include "KeyboardShortcut.h"

#include <QObject>
#include <QString>

namespace velmora {

// One system-wide keyboard shortcut for the program: pressed anywhere on the desktop, it
// emits activated(). Registering again replaces the previous shortcut.
class GlobalHotkey : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Unregistered,
        Pending,    // asked for; the desktop answers later (the portal)
        Registered, // pressing it emits activated()
        Failed,     // errorString() says why; nothing is registered
    };
    Q_ENUM(State)

    using QObject::QObject;
    ~GlobalHotkey() override = default;

    // Which way the shortcut reaches the program ("X11", "desktop portal"), for the log.
    virtual QString backendName() const = 0;

    // Removes the current registration, then registers shortcut. False when that
    // failed at once (errorString() says why, nothing stays registered); true when it is
    // registered or, with the portal, asked for (the outcome follows in stateChanged()).
    virtual bool registerShortcut(const KeyboardShortcut& shortcut) = 0;
    virtual void unregisterShortcut() = 0;

    State state() const { return _state; }
    QString errorString() const { return _error; }
    KeyboardShortcut shortcut() const { return _shortcut; }

signals:
    void activated();
    void stateChanged(velmora::GlobalHotkey::State state);

protected:
    void setShortcut(const KeyboardShortcut& shortcut) { _shortcut = shortcut; }
    // Records the state and why it failed; emits stateChanged() when it changed.
    void setState(State state, const QString& error = QString());
    // A failure: sets the error and Failed state, answers false.
    bool fail(const QString& error);
    // The start of every registration: drops the current one and takes shortcut as the
    // one asked for; false (Failed) when it has no key.
    bool beginRegistration(const KeyboardShortcut& shortcut);
    // Fails because the shortcut's key cannot serve as a global shortcut.
    bool failUnusableKey();

private:
    State _state = State::Unregistered;
    QString _error;
    KeyboardShortcut _shortcut;
};

} // namespace velmora
