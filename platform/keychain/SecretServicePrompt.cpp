#include "SecretServicePrompt.h"

#include "SecretServiceNames.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace velmora {

namespace {

// What the watcher learnt, shared with the thread that waits for it.
struct PromptState
{
    std::mutex mutex;
    std::condition_variable changed;
    bool completed = false;
    bool dismissed = false;
    bool serviceLeft = false;
    QVariant result;
};

// Receives the prompt's Completed signal and the service's departure from the bus. It
// lives on a thread of its own, whose event loop takes the signals while the caller's
// thread blocks. (Not on the bus connection's own thread: Qt D-Bus waits on that thread
// when a receiver goes away.)
class PromptWatcher : public QObject
{
    Q_OBJECT
public:
    explicit PromptWatcher(PromptState& state) : _state(state) {}

public Q_SLOTS:
    void completed(bool dismissed, const QDBusVariant& result)
    {
        {
            std::lock_guard lock(_state.mutex);
            _state.completed = true;
            _state.dismissed = dismissed;
            _state.result = result.variant();
        }
        _state.changed.notify_all();
    }

    void ownerChanged(const QString& name, const QString&, const QString& newOwner)
    {
        if (name != secretservice::service || !newOwner.isEmpty())
            return;
        {
            std::lock_guard lock(_state.mutex);
            _state.serviceLeft = true;
        }
        _state.changed.notify_all();
    }

private:
    PromptState& _state;
};

QDBusMessage promptCall(const QDBusObjectPath& path, const QString& member)
{
    QDBusMessage call = QDBusMessage::createMethodCall(secretservice::service, path.path(),
                                                       secretservice::promptInterface, member);
    if (member == QLatin1String("Prompt"))
        call << QString(); // no parent window the service could place its dialog over
    return call;
}

} // namespace

SecretServicePrompt::SecretServicePrompt(const QDBusConnection& bus, QDBusObjectPath path)
    : _bus(bus), _path(std::move(path))
{
}

SecretServicePrompt::Outcome SecretServicePrompt::perform(std::chrono::milliseconds patience)
{
    if (!_bus.isConnected()) {
        _error = _bus.lastError();
        return Outcome::Failed;
    }
    if (!QCoreApplication::instance()) {
        // Without an application object no thread of this process runs an event loop, so
        // the answer could never arrive (a small tool linking the keychain, not Velmora).
        _bus.call(promptCall(_path, QStringLiteral("Dismiss")), QDBus::Block);
        return Outcome::Dismissed;
    }
    PromptState state;
    QThread receiving;
    receiving.setObjectName(QStringLiteral("keyring prompt"));
    PromptWatcher watcher(state);
    watcher.moveToThread(&receiving);
    receiving.start();
    const QString busName = QStringLiteral("org.freedesktop.DBus");
    // Listening before asking: the signals of one sender arrive in order, and the match
    // rules are on the bus before the Prompt call.
    const bool listening =
        _bus.connect(secretservice::service, _path.path(), secretservice::promptInterface,
                     QStringLiteral("Completed"), &watcher, SLOT(completed(bool, QDBusVariant))) &&
        _bus.connect(busName, QStringLiteral("/org/freedesktop/DBus"), busName,
                     QStringLiteral("NameOwnerChanged"), {secretservice::service}, QString(),
                     &watcher, SLOT(ownerChanged(QString, QString, QString)));

    Outcome outcome = Outcome::Failed;
    if (!listening) {
        _error = _bus.lastError();
    } else {
        const QDBusMessage reply =
            _bus.call(promptCall(_path, QStringLiteral("Prompt")), QDBus::Block);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            _error = QDBusError(reply);
        } else {
            std::unique_lock lock(state.mutex);
            state.changed.wait_for(lock, patience,
                                   [&] { return state.completed || state.serviceLeft; });
            if (state.completed) {
                outcome = state.dismissed ? Outcome::Dismissed : Outcome::Completed;
                _result = state.result;
            } else if (state.serviceLeft) {
                _error = QDBusError(QDBusError::Disconnected,
                                    QStringLiteral("the keyring service left the session bus"));
            } else {
                lock.unlock();
                // Nobody answered: take the dialog away rather than leave it behind.
                _bus.call(promptCall(_path, QStringLiteral("Dismiss")), QDBus::Block);
                outcome = Outcome::Dismissed;
            }
        }
    }
    _bus.disconnect(secretservice::service, _path.path(), secretservice::promptInterface,
                    QStringLiteral("Completed"), &watcher, SLOT(completed(bool, QDBusVariant)));
    _bus.disconnect(busName, QStringLiteral("/org/freedesktop/DBus"), busName,
                    QStringLiteral("NameOwnerChanged"), {secretservice::service}, QString(),
                    &watcher, SLOT(ownerChanged(QString, QString, QString)));
    receiving.quit();
    receiving.wait();
    return outcome;
}

} // namespace velmora

#include "SecretServicePrompt.moc"
