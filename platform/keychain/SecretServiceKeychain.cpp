#include "SecretServiceKeychain.h"

#include <libsecret/secret.h>

#include <QByteArray>

namespace velmora {

namespace {

// Items are matched on "service" and "account" only, not on the schema name, so that
// passwords stored by other tools under the same attributes are found as well.
const SecretSchema* passwordSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "io.velmora.Velmora.Password";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

Keychain::Status locked(QString* message)
{
    if (message)
        *message = QStringLiteral("The keyring is locked and was not unlocked, so the "
                                  "password cannot be used.");
    return Keychain::Status::Unavailable;
}

QString describe(const GError* error)
{
    if (!error)
        return QStringLiteral("no reason given");
    const QString text = QString::fromUtf8(error->message);
    // Remote errors arrive as "GDBus.Error:org.freedesktop...: text"; keep the text.
    const int remotePrefixEnd = text.startsWith(QLatin1String("GDBus.Error:"))
                                    ? int(text.indexOf(QLatin1String(": ")))
                                    : -1;
    return remotePrefixEnd > 0 ? text.mid(remotePrefixEnd + 2) : text;
}

// Errors saying that nobody answers for the Secret Service or that it went away.
bool meansServiceMissing(const GError* error)
{
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
            return true;
        default:
            return false;
        }
    }
    return error->domain == G_IO_ERROR &&
           (error->code == G_IO_ERROR_CLOSED || error->code == G_IO_ERROR_TIMED_OUT);
}

// GDBus services answer UnknownMethod for an object path that they do not export.
bool meansNoSuchObject(const GError* error)
{
    return (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_NO_SUCH_OBJECT) ||
           (error->domain == G_DBUS_ERROR && (error->code == G_DBUS_ERROR_UNKNOWN_OBJECT ||
                                              error->code == G_DBUS_ERROR_UNKNOWN_METHOD));
}

// Turns a failed call into a status and a message for the caller; frees the error.
Keychain::Status failure(GError* error, const char* whatFailed, QString* message)
{
    Keychain::Status status = Keychain::Status::Failed;
    QString text;
    if (error && error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
        status = locked(&text);
    } else if (error && meansServiceMissing(error)) {
        status = Keychain::Status::Unavailable;
        text = QStringLiteral("The keyring service stopped answering (%1).").arg(describe(error));
    } else {
        text = QStringLiteral("The keyring could not %1 the password (%2).")
                   .arg(QLatin1String(whatFailed), describe(error));
    }
    if (message)
        *message = text;
    g_clear_error(&error);
    return status;
}

// The shared connection to the Secret Service, or nullptr with the reason in *message.
SecretService* connectToService(QString* message)
{
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        if (message)
            *message = QStringLiteral("No keyring is available: no Secret Service (such as GNOME "
                                      "Keyring or KeePassXC) answers on the session bus (%1).")
                           .arg(describe(error));
        g_clear_error(&error);
        return nullptr;
    }
    // GLib ends the process when its shared bus connection closes; a keychain that
    // goes away must only make the next call fail.
    g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(service)), FALSE);
    return service;
}

// The attribute table for one item; the strings stay owned by this object.
class ItemAttributes
{
public:
    ItemAttributes(const QString& itemName, const QString& account)
        : _service(itemName.toUtf8()), _account(account.toUtf8()),
          _table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(_table, const_cast<char*>("service"), _service.data());
        g_hash_table_insert(_table, const_cast<char*>("account"), _account.data());
    }
    ~ItemAttributes() { g_hash_table_unref(_table); }
    ItemAttributes(const ItemAttributes&) = delete;
    ItemAttributes& operator=(const ItemAttributes&) = delete;

    GHashTable* table() const { return _table; }

private:
    QByteArray _service;
    QByteArray _account;
    GHashTable* _table;
};

// Connects to the service and searches the items of one item name and account,
// unlocking them when the service can.
class ItemSearch
{
public:
    ItemSearch(const QString& itemName, const QString& account, int flags, const char* purpose)
        : _attributes(itemName, account), _service(connectToService(&_failureMessage))
    {
        if (!_service) {
            _failedStatus = Keychain::Status::Unavailable;
            return;
        }
        GError* error = nullptr;
        _items = secret_service_search_sync(_service, passwordSchema(), _attributes.table(),
                                            SecretSearchFlags(SECRET_SEARCH_UNLOCK | flags),
                                            nullptr, &error);
        if (error)
            _failedStatus = failure(error, purpose, &_failureMessage);
    }
    ~ItemSearch()
    {
        g_list_free_full(_items, g_object_unref);
        if (_service)
            g_object_unref(_service);
    }
    ItemSearch(const ItemSearch&) = delete;
    ItemSearch& operator=(const ItemSearch&) = delete;

    bool succeeded() const { return _failedStatus == Keychain::Status::Ok; }
    Keychain::Status failedStatus(QString* message) const
    {
        if (message)
            *message = _failureMessage;
        return _failedStatus;
    }
    SecretService* service() const { return _service; }
    GHashTable* attributes() const { return _attributes.table(); }
    GList* items() const { return _items; }
    // Without SECRET_SEARCH_ALL the one item found, unlocked if any was.
    SecretItem* firstItem() const { return _items ? SECRET_ITEM(_items->data) : nullptr; }

private:
    ItemAttributes _attributes;
    QString _failureMessage;
    SecretService* _service;
    GList* _items = nullptr;
    Keychain::Status _failedStatus = Keychain::Status::Ok;
};

QByteArray secretBytes(SecretItem* item, GError** error)
{
    SecretValue* value = secret_item_get_secret(item);
    if (!value && secret_item_load_secret_sync(item, nullptr, error))
        value = secret_item_get_secret(item);
    if (!value)
        return {};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    QByteArray copy(bytes, qsizetype(length));
    secret_value_unref(value);
    return copy;
}

SecretValue* newSecretValue(const QString& password)
{
    const QByteArray utf8 = password.toUtf8();
    return secret_value_new(utf8.constData(), utf8.size(), "text/plain");
}

// A new item goes into the default collection: unlock it first when it is locked.
bool defaultCollectionWritable(SecretService* service, QString* message)
{
    GError* error = nullptr;
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    g_clear_error(&error);
    if (!collection)
        return true; // none yet: storing asks the service to create one
    bool writable = !secret_collection_get_locked(collection);
    if (!writable) {
        GList* lockedOnes = g_list_append(nullptr, collection);
        secret_service_unlock_sync(service, lockedOnes, nullptr, nullptr, &error);
        g_list_free(lockedOnes);
        g_clear_error(&error);
        writable = !secret_collection_get_locked(collection);
    }
    g_object_unref(collection);
    if (!writable)
        locked(message);
    return writable;
}

Keychain::Status addItem(const ItemSearch& search, const QString& itemName, const QString& account,
                         const QString& password, QString* message)
{
    if (!defaultCollectionWritable(search.service(), message))
        return Keychain::Status::Unavailable;
    const QByteArray label = QStringLiteral("Velmora: %1 (%2)").arg(itemName, account).toUtf8();
    SecretValue* value = newSecretValue(password);
    GError* error = nullptr;
    const bool stored = secret_service_store_sync(search.service(), passwordSchema(),
                                                  search.attributes(), SECRET_COLLECTION_DEFAULT,
                                                  label.constData(), value, nullptr, &error);
    secret_value_unref(value);
    if (stored)
        return Keychain::Status::Ok;
    if (error && meansNoSuchObject(error)) {
        // The service had no default keyring and could not make one (its prompt failed).
        if (message)
            *message =
                QStringLiteral("The keyring service has no default keyring to keep the password "
                               "in, and none could be created (%1).")
                    .arg(describe(error));
        g_clear_error(&error);
        return Keychain::Status::Unavailable;
    }
    return failure(error, "store", message);
}

} // namespace

Keychain::Lookup SecretServiceKeychain::find(const QString& itemName, const QString& account)
{
    Lookup lookup;
    ItemSearch search(itemName, account, SECRET_SEARCH_LOAD_SECRETS, "read");
    SecretItem* item = search.firstItem();
    if (!search.succeeded()) {
        lookup.status = search.failedStatus(&lookup.error);
    } else if (!item) {
        lookup.status = Status::NotFound;
    } else if (secret_item_get_locked(item)) {
        lookup.status = locked(&lookup.error);
    } else {
        GError* error = nullptr;
        const QByteArray secret = secretBytes(item, &error);
        if (error) {
            lookup.status = failure(error, "read", &lookup.error);
        } else {
            lookup.status = Status::Ok;
            lookup.password = QString::fromUtf8(secret);
        }
    }
    return lookup;
}

Keychain::Status SecretServiceKeychain::store(const QString& itemName, const QString& account,
                                              const QString& password, QString* message)
{
    ItemSearch search(itemName, account, SECRET_SEARCH_LOAD_SECRETS, "store");
    SecretItem* item = search.firstItem();
    if (!search.succeeded())
        return search.failedStatus(message);
    if (!item)
        return addItem(search, itemName, account, password, message);
    if (secret_item_get_locked(item))
        return locked(message);
    // The same password again leaves the item as it is.
    GError* error = nullptr;
    const QByteArray stored = secretBytes(item, &error);
    if (error)
        return failure(error, "store", message);
    if (stored == password.toUtf8())
        return Status::Ok;
    SecretValue* value = newSecretValue(password);
    const bool changed = secret_item_set_secret_sync(item, value, nullptr, &error);
    secret_value_unref(value);
    return changed ? Status::Ok : failure(error, "store", message);
}

Keychain::Status SecretServiceKeychain::remove(const QString& itemName, const QString& account,
                                               QString* message)
{
    ItemSearch search(itemName, account, SECRET_SEARCH_ALL, "remove");
    if (!search.succeeded())
        return search.failedStatus(message);
    if (!search.firstItem())
        return Status::NotFound;
    // Removes all of them or, while any is locked, none.
    for (GList* entry = search.items(); entry; entry = entry->next) {
        if (secret_item_get_locked(SECRET_ITEM(entry->data)))
            return locked(message);
    }
    for (GList* entry = search.items(); entry; entry = entry->next) {
        GError* error = nullptr;
        if (!secret_item_delete_sync(SECRET_ITEM(entry->data), nullptr, &error))
            return failure(error, "remove", message);
    }
    return Status::Ok;
}

} // namespace velmora
