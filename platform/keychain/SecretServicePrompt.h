#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QVariant>

#include <chrono>

namespace velmora {

// A prompt of the Secret Service (org.freedesktop.Secret.Prompt): the service's own
// dialog, such as the one that asks for a keyring's password. perform() shows it and
// blocks until the service says it completed, the service leaves the bus, or `patience`
// runs out (the prompt is then dismissed). The caller's event loop does not run meanwhile:
// the answer is received on the bus connection's own thread.
class SecretServicePrompt
{
public:
    enum class Outcome {
        Completed, // result() holds what the prompt produced
        Dismissed, // by the user, by the service (no display to show it on) or for want of an
                   // answer
        Failed,    // error() says why
    };

    SecretServicePrompt(const QDBusConnection& bus, QDBusObjectPath path);

    Outcome perform(std::chrono::milliseconds patience);

    // The "result" of the Completed signal: a variant whose type depends on the operation.
    const QVariant& result() const { return _result; }
    const QDBusError& error() const { return _error; }

private:
    QDBusConnection _bus;
    QDBusObjectPath _path;
    QVariant _result;
    QDBusError _error;
};

} // namespace velmora
