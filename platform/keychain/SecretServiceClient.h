#pragma once

#include "SecretServicePrompt.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>

namespace velmora {

// One conversation with the Secret Service (org.freedesktop.secrets): a connection to the
// session bus of its own and a session, both opened when it is made and closed when it
// ends, and the calls the keychain makes. Not the application's shared connection: Qt
// holds back that one's signals until the main event loop runs, and a prompt answers with
// a signal. Nor a connection kept open: the keychain is used now and then. Each call
// blocks until the answer, for at most callTimeoutMs (a prompt: promptPatience), without
// running the caller's event loop; a failed call answers nothing (or false) and leaves
// the reason in lastError().
//
// The session is a "plain" one: secrets cross the session bus as they are, from this
// process to the keyring daemon. That bus is the user's own: only the user's processes
// reach it, and those could ask the keyring for the secret themselves. Encrypting the hop
// (the "dh-ietf1024-sha256-aes128-cbc-pkcs7" algorithm) would bring in a crypto library
// for no gain.
class SecretServiceClient
{
public:
    using Attributes = QMap<QString, QString>;
    struct Found
    {
        QList<QDBusObjectPath> unlocked;
        QList<QDBusObjectPath> locked;
    };

    // The default time-out of libsecret and of D-Bus itself.
    static constexpr int callTimeoutMs = 25000;
    // How long a prompt may wait for the user (a keyring password to type) before it is
    // dismissed: a prompt nobody answers must not hold the program for ever.
    static constexpr std::chrono::minutes promptPatience{2};

    SecretServiceClient();
    ~SecretServiceClient();
    SecretServiceClient(const SecretServiceClient&) = delete;
    SecretServiceClient& operator=(const SecretServiceClient&) = delete;

    // Whether the session opened; if not, lastError() says why.
    bool isOpen() const { return !_session.path().isEmpty(); }
    const QDBusError& lastError() const { return _lastError; }

    std::optional<Found> searchItems(const Attributes& attributes);
    // Unlocks the objects, through the service's prompt if it shows one; answers those that
    // are unlocked now (none when the prompt was dismissed).
    std::optional<QList<QDBusObjectPath>> unlock(const QList<QDBusObjectPath>& objects);
    std::optional<QByteArray> secret(const QDBusObjectPath& item);
    bool setSecret(const QDBusObjectPath& item, const QByteArray& value);
    // The collection an alias names, "/" when none.
    std::optional<QDBusObjectPath> readAlias(const QString& alias);
    // Whether a collection or an item (its "Locked" property) is locked.
    std::optional<bool> isLocked(const QDBusObjectPath& object, const QString& interface);
    // The new collection, or "/" when its prompt was dismissed.
    std::optional<QDBusObjectPath> createCollection(const QString& label, const QString& alias);
    // Adds an item or replaces the secret of the one with the same attributes; answers the
    // item, or "/" when a prompt was dismissed.
    std::optional<QDBusObjectPath> createItem(const QDBusObjectPath& collection,
                                              const QString& label, const Attributes& attributes,
                                              const QByteArray& value);
    // False with lastError() also when a prompt was dismissed.
    bool deleteItem(const QDBusObjectPath& item);

private:
    // The answer's arguments, when the call succeeded and gave as many as expected.
    std::optional<QList<QVariant>> call(const QString& path, const QString& interface,
                                        const QString& member, const QList<QVariant>& arguments,
                                        qsizetype answers);
    // Performs the prompt the service answered with; "/" is none, which counts as completed
    // with no result. A failure sets lastError().
    SecretServicePrompt::Outcome followPrompt(const QDBusObjectPath& prompt, QVariant* result);
    // The object a (path, prompt) answer of CreateItem or CreateCollection made, after its
    // prompt if any; "/" when the prompt was dismissed.
    std::optional<QDBusObjectPath> createdObject(const QList<QVariant>& reply);

    QString _connectionName;
    QDBusConnection _bus;
    QDBusObjectPath _session;
    QDBusError _lastError;
};

} // namespace velmora
