#include "SecretServiceKeychain.h"

#include "SecretServiceClient.h"
#include "SecretServiceNames.h"

#include <optional>

namespace velmora {

namespace {

using Status = Keychain::Status;

// Items are found by "service" and "account" alone, not by the schema name written
// beside them, so that passwords stored by other tools under the same attributes are
// found as well. New items carry the schema name as libsecret writes it, so that tools
// built on libsecret see them as ours.
SecretServiceClient::Attributes searchAttributes(const QString& itemName, const QString& account)
{
    return {{QStringLiteral("service"), itemName}, {QStringLiteral("account"), account}};
}

SecretServiceClient::Attributes newItemAttributes(const QString& itemName, const QString& account)
{
    SecretServiceClient::Attributes attributes = searchAttributes(itemName, account);
    attributes.insert(QStringLiteral("xdg:schema"), QStringLiteral("io.velmora.Velmora.Password"));
    return attributes;
}

// What went wrong, in words for the user or the log; never holds a secret.
struct Failure
{
    Status status = Status::Failed;
    QString message;
};

Failure locked()
{
    return {Status::Unavailable, QStringLiteral("The keyring is locked and was not unlocked, so "
                                                "the password cannot be used.")};
}

QString describe(const QDBusError& error)
{
    return error.message().isEmpty() ? QStringLiteral("no reason given") : error.message();
}

// Errors saying that nobody answers for the Secret Service or that it went away.
bool meansServiceMissing(const QDBusError& error)
{
    static const QStringList names{
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
        QStringLiteral("org.freedesktop.DBus.Error.Timeout"),
        QStringLiteral("org.freedesktop.DBus.Error.TimedOut"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
    };
    // Spawn.*: the bus could not start the service it knows of.
    return names.contains(error.name()) ||
           error.name().startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

// Services answer UnknownObject or UnknownMethod for an object path they do not export.
bool meansNoSuchObject(const QDBusError& error)
{
    return error.name() == QLatin1String("org.freedesktop.Secret.Error.NoSuchObject") ||
           error.type() == QDBusError::UnknownObject || error.type() == QDBusError::UnknownMethod;
}

// A failed call as a status and a message for the caller.
Failure failure(const QDBusError& error, const char* whatFailed)
{
    if (error.name() == QLatin1String("org.freedesktop.Secret.Error.IsLocked"))
        return locked();
    if (meansServiceMissing(error))
        return {Status::Unavailable,
                QStringLiteral("The keyring service stopped answering (%1).").arg(describe(error))};
    return {Status::Failed, QStringLiteral("The keyring could not %1 the password (%2).")
                                .arg(QLatin1String(whatFailed), describe(error))};
}

Failure noService(const QDBusError& error)
{
    return {Status::Unavailable,
            QStringLiteral("No keyring is available: no Secret Service (such as GNOME Keyring or "
                           "KeePassXC) answers on the session bus (%1).")
                .arg(describe(error))};
}

Failure noDefaultCollection(const QString& reason)
{
    return {Status::Unavailable,
            QStringLiteral("The keyring service has no default keyring to keep the password in, "
                           "and none could be created (%1).")
                .arg(reason)};
}

Status report(const Failure& failed, QString* message)
{
    if (message)
        *message = failed.message;
    return failed.status;
}

// The items of one item name and account, unlocked where the service could: all of them,
// or only the first one, unlocked ones first. What an unlock made usable is read from its
// answer and, for what the answer leaves out, from the object's "Locked" property (services
// differ in what they list).
class ItemSearch
{
public:
    enum class Scope { First, All };

    ItemSearch(SecretServiceClient& client, const QString& itemName, const QString& account,
               Scope scope, const char* purpose)
    {
        if (!client.isOpen()) {
            _failure = noService(client.lastError());
            return;
        }
        const auto found = client.searchItems(searchAttributes(itemName, account));
        if (!found) {
            _failure = failure(client.lastError(), purpose);
            return;
        }
        _unlocked = found->unlocked;
        QList<QDBusObjectPath> toUnlock = found->locked;
        if (scope == Scope::First) {
            if (!_unlocked.isEmpty()) {
                _unlocked.resize(1);
                toUnlock.clear();
            } else if (!toUnlock.isEmpty()) {
                toUnlock.resize(1);
            }
        }
        if (toUnlock.isEmpty())
            return;
        const auto unlockedNow = client.unlock(toUnlock);
        if (!unlockedNow) {
            _failure = failure(client.lastError(), purpose);
            return;
        }
        for (const QDBusObjectPath& item : std::as_const(toUnlock)) {
            const bool unlocked =
                unlockedNow->contains(item) ||
                !client.isLocked(item, secretservice::itemInterface).value_or(true);
            (unlocked ? _unlocked : _stillLocked).append(item);
        }
    }

    bool succeeded() const { return !_failure; }
    const Failure& failed() const { return *_failure; }
    bool foundNone() const { return _unlocked.isEmpty() && _stillLocked.isEmpty(); }
    bool anyLocked() const { return !_stillLocked.isEmpty(); }
    const QList<QDBusObjectPath>& unlocked() const { return _unlocked; }

private:
    std::optional<Failure> _failure;
    QList<QDBusObjectPath> _unlocked;
    QList<QDBusObjectPath> _stillLocked;
};

// A new item goes into the default collection: unlocked first when it is locked, made
// (through the service's prompt) when there is none.
Status addItem(SecretServiceClient& client, const QString& itemName, const QString& account,
               const QString& password, QString* message)
{
    const QString defaultAlias = QStringLiteral("default");
    const auto collection = client.readAlias(defaultAlias);
    if (!collection)
        return report(failure(client.lastError(), "store"), message);
    QDBusObjectPath target;
    if (collection->path() != secretservice::noObject) {
        const auto isLocked = client.isLocked(*collection, secretservice::collectionInterface);
        if (!isLocked)
            return report(failure(client.lastError(), "store"), message);
        if (*isLocked) {
            const auto unlocked = client.unlock({*collection});
            if (!unlocked)
                return report(failure(client.lastError(), "store"), message);
            if (!unlocked->contains(*collection) &&
                client.isLocked(*collection, secretservice::collectionInterface).value_or(true))
                return report(locked(), message);
        }
        target = *collection;
    } else {
        const auto created =
            client.createCollection(QStringLiteral("Default keyring"), defaultAlias);
        if (!created)
            return report(meansNoSuchObject(client.lastError())
                              ? noDefaultCollection(describe(client.lastError()))
                              : failure(client.lastError(), "store"),
                          message);
        if (created->path() == secretservice::noObject)
            return report(noDefaultCollection(QStringLiteral("the keyring's prompt was dismissed")),
                          message);
        target = *created;
    }
    const QString label = QStringLiteral("Velmora: %1 (%2)").arg(itemName, account);
    const auto item =
        client.createItem(target, label, newItemAttributes(itemName, account), password.toUtf8());
    if (!item)
        return report(meansNoSuchObject(client.lastError())
                          ? noDefaultCollection(describe(client.lastError()))
                          : failure(client.lastError(), "store"),
                      message);
    if (item->path() == secretservice::noObject)
        return report({Status::Failed, QStringLiteral("The keyring could not store the password "
                                                      "(the keyring's prompt was dismissed).")},
                      message);
    return Status::Ok;
}

} // namespace

Keychain::Lookup SecretServiceKeychain::find(const QString& itemName, const QString& account)
{
    Lookup lookup;
    SecretServiceClient client;
    const ItemSearch search(client, itemName, account, ItemSearch::Scope::First, "read");
    if (!search.succeeded()) {
        lookup.status = report(search.failed(), &lookup.error);
    } else if (search.foundNone()) {
        lookup.status = Status::NotFound;
    } else if (search.anyLocked()) {
        lookup.status = report(locked(), &lookup.error);
    } else if (const auto secret = client.secret(search.unlocked().constFirst())) {
        lookup.status = Status::Ok;
        lookup.password = QString::fromUtf8(*secret);
    } else {
        lookup.status = report(failure(client.lastError(), "read"), &lookup.error);
    }
    return lookup;
}

Keychain::Status SecretServiceKeychain::store(const QString& itemName, const QString& account,
                                              const QString& password, QString* message)
{
    SecretServiceClient client;
    const ItemSearch search(client, itemName, account, ItemSearch::Scope::First, "store");
    if (!search.succeeded())
        return report(search.failed(), message);
    if (search.foundNone())
        return addItem(client, itemName, account, password, message);
    if (search.anyLocked())
        return report(locked(), message);
    // The same password again leaves the item as it is.
    const QDBusObjectPath item = search.unlocked().constFirst();
    const auto stored = client.secret(item);
    if (!stored)
        return report(failure(client.lastError(), "store"), message);
    const QByteArray wanted = password.toUtf8();
    if (*stored == wanted)
        return Status::Ok;
    return client.setSecret(item, wanted) ? Status::Ok
                                          : report(failure(client.lastError(), "store"), message);
}

Keychain::Status SecretServiceKeychain::remove(const QString& itemName, const QString& account,
                                               QString* message)
{
    SecretServiceClient client;
    const ItemSearch search(client, itemName, account, ItemSearch::Scope::All, "remove");
    if (!search.succeeded())
        return report(search.failed(), message);
    if (search.foundNone())
        return Status::NotFound;
    // Removes all of them or, while any is locked, none.
    if (search.anyLocked())
        return report(locked(), message);
    for (const QDBusObjectPath& item : search.unlocked()) {
        if (!client.deleteItem(item))
            return report(failure(client.lastError(), "remove"), message);
    }
    return Status::Ok;
}

} // namespace velmora
