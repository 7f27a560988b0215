#pragma once

#include "GlobalHotkey.h"

#include <QAbstractNativeEventFilter>
#include <QVector>

#include <memory>

struct xcb_connection_t;

namespace velmora {

// A passive grab of the key combination on the X root window, in every lock-key
// variant (Caps Lock, Num Lock, Scroll Lock on or off), on Qt's own X connection. Qt
// reads the key events; a native event filter picks out the grabbed combination.
// A combination another program holds fails with a message and grabs nothing.
class X11GlobalHotkey : public GlobalHotkey, private QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // connection must be the one Qt reads events from: events from any other never
    // reach the filter. forApplication() takes the running application's.
    X11GlobalHotkey(xcb_connection_t* connection, quint32 rootWindow, QObject* parent = nullptr);
    ~X11GlobalHotkey() override;

    // nullptr unless Qt runs on its xcb platform plug-in.
    static std::unique_ptr<X11GlobalHotkey> forApplication(QObject* parent = nullptr);

    QString backendName() const override;
    bool registerShortcut(const KeyboardShortcut& shortcut) override;
    void unregisterShortcut() override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Grabs shortcut() in every variant: Registered, or Failed with the reason.
    bool grab();
    void ungrab();
    void regrabAfterKeyboardChange();
    bool isKeyboardChange(const void* event, quint8 type) const;

    struct Keyboard;
    xcb_connection_t* _connection;
    quint32 _root;
    std::unique_ptr<Keyboard> _keyboard;
    QVector<quint8> _keycodes; // every keycode that yields the shortcut's key
    quint16 _modifiers = 0;    // the X modifier mask of the shortcut
    quint16 _lockMasks = 0;    // the masks that do not matter: Caps, Num and Scroll Lock
    bool _keyDown = false;     // held down: further presses are the key repeating
    quint32 _lastPressTime = 0;
    quint32 _lastReleaseTime = 0;
    quint8 _xkbEvent = 0; // the X keyboard extension's event code; 0 without it
    bool _regrabPending = false;
};

} // namespace velmora
