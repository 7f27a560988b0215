#pragma once

#include "GlobalHotkey.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace velmora {

// The XDG desktop portal's GlobalShortcuts (Wayland: Plasma 6, GNOME 48 and later). The
// portal owns the key: the program creates a session, binds one shortcut with the
// recorded keys as the preferred trigger, and the desktop may ask the user to confirm
// or change it. The answer comes later, so registering is Pending until then.
class PortalGlobalHotkey : public GlobalHotkey
{
    Q_OBJECT
public:
    explicit PortalGlobalHotkey(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);
    ~PortalGlobalHotkey() override;

    // The portal runs on bus and offers GlobalShortcuts.
    static bool isAvailable(const QDBusConnection& bus = QDBusConnection::sessionBus());

    // The portal's form of the keys: "CTRL+ALT+t", "LOGO+SHIFT+F5"; empty when the key
    // has no keysym name.
    static QString triggerFor(const KeyboardShortcut& shortcut);

    // The id of the one shortcut this program binds.
    static const QString shortcutId;

    QString backendName() const override;
    bool registerShortcut(const KeyboardShortcut& shortcut) override;
    void unregisterShortcut() override;

private slots:
    void onResponse(uint response, const QVariantMap& results, const QDBusMessage& message);
    void onActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                     const QVariantMap& options);

private:
    enum class Step { None, CreatingSession, Binding };

    // Calls a portal method that answers through a Request object's Response signal;
    // false (with the state Failed) when the call itself failed.
    bool startRequest(Step step, const QString& method, QVariantList arguments,
                      QVariantMap options);
    void stopListening();
    void bindShortcut();
    QString requestPathFor(const QString& token) const;
    QString newToken();

    QDBusConnection _bus;
    Step _step = Step::None;
    QString _requestPath;
    QString _session;
    int _tokens = 0;
};

} // namespace velmora
