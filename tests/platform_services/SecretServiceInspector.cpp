/*
 * Gives the tests a second view of the Secret Service, through libsecret and raw D-Bus calls
 * instead of the keychain class under test. Each entry point connects through service(), does its
 * work and drops the references it took, so no state is kept between calls. Failures are reported
 * as gtest failures on the spot, and the lookups then return an empty result.
 */
#include "SecretServiceInspector.h"

#include <libsecret/secret.h>

#include <gtest/gtest.h>

namespace {

// Returns a reference the caller must unref, or null after a failed check. The session is opened
// here because secrets cannot be transferred without one.
SecretService* service()
{
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(
        SecretServiceFlags(SECRET_SERVICE_OPEN_SESSION | SECRET_SERVICE_LOAD_COLLECTIONS), nullptr,
        &error);
    EXPECT_NE(service, nullptr) << (error ? error->message : "");
    g_clear_error(&error);
    return service;
}

// Resolves the "default" alias afresh, and the caller owns the result. A missing collection gives
// null with no error set, hence the test of error before its message is read.
SecretCollection* defaultCollection(SecretService* service)
{
    GError* error = nullptr;
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    EXPECT_NE(collection, nullptr) << "no default collection " << (error ? error->message : "");
    g_clear_error(&error);
    return collection;
}

// An item's object path is its collection's path plus one segment, so cutting at the last slash
// leaves the collection: ".../collection/login/3" becomes ".../collection/login".
QString collectionOf(SecretItem* item)
{
    const QString path = QString::fromUtf8(g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)));
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

} // namespace

QList<SecretServiceInspector::Item> SecretServiceInspector::items(const QString& itemName,
                                                                  const QString& account)
{
    QList<Item> found;
    SecretService* secrets = service();
    if (!secrets)
        return found;
    // The hash table keeps bare pointers, so these byte arrays must outlive the search.
    const QByteArray service = itemName.toUtf8(), accountBytes = account.toUtf8();
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"),
                        const_cast<char*>(service.constData()));
    g_hash_table_insert(attributes, const_cast<char*>("account"),
                        const_cast<char*>(accountBytes.constData()));
    GError* error = nullptr;
    // No schema is given, so items match by attributes alone, whoever wrote them. Without
    // SECRET_SEARCH_ALL at most one match would come back and a duplicate would go unnoticed. No
    // unlocking is asked for.
    GList* items = secret_service_search_sync(
        secrets, nullptr, attributes,
        SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr, &error);
    // The message is evaluated only when the check fails, which is when error is set.
    EXPECT_EQ(error, nullptr) << error->message;
    g_clear_error(&error);
    for (GList* entry = items; entry; entry = entry->next) {
        auto* item = SECRET_ITEM(entry->data);
        Item seen;
        gchar* label = secret_item_get_label(item);
        seen.label = QString::fromUtf8(label);
        g_free(label);
        seen.collectionPath = collectionOf(item);
        GHashTable* itemAttributes = secret_item_get_attributes(item);
        // An item without the attribute gives a null pointer here, which becomes an empty
        // schemaName.
        seen.schemaName = QString::fromUtf8(
            static_cast<const char*>(g_hash_table_lookup(itemAttributes, "xdg:schema")));
        g_hash_table_unref(itemAttributes);
        // A locked item has no secret loaded; it is still listed, with secret left empty.
        if (SecretValue* value = secret_item_get_secret(item)) {
            gsize length = 0;
            const gchar* bytes = secret_value_get(value, &length);
            // Copied with its length, as a secret may hold zero bytes, and before the unref frees
            // the buffer.
            seen.secret = QByteArray(bytes, qsizetype(length));
            secret_value_unref(value);
        }
        found.append(seen);
    }
    g_list_free_full(items, g_object_unref);
    g_hash_table_unref(attributes);
    g_object_unref(secrets);
    return found;
}

QString SecretServiceInspector::defaultCollectionPath()
{
    SecretService* secrets = service();
    SecretCollection* collection = secrets ? defaultCollection(secrets) : nullptr;
    QString path;
    if (collection) {
        path = QString::fromUtf8(g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection)));
        g_object_unref(collection);
    }
    if (secrets)
        g_object_unref(secrets);
    return path;
}

void SecretServiceInspector::lockDefaultCollection()
{
    SecretService* secrets = service();
    SecretCollection* collection = secrets ? defaultCollection(secrets) : nullptr;
    if (collection) {
        // The list borrows the collection, so g_list_free drops just the nodes and the collection
        // is unreferenced separately.
        GList* objects = g_list_append(nullptr, collection);
        GError* error = nullptr;
        const gint locked = secret_service_lock_sync(secrets, objects, nullptr, nullptr, &error);
        EXPECT_EQ(locked, 1) << (error ? error->message : "");
        g_clear_error(&error);
        g_list_free(objects);
        g_object_unref(collection);
    }
    if (secrets)
        g_object_unref(secrets);
}

void SecretServiceInspector::unlockDefaultCollection(const QByteArray& password)
{
    const QString collection = defaultCollectionPath();
    // A Secret Service session belongs to the connection that opened it, so both calls below must
    // use this one.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GError* error = nullptr;
    // A "plain" session carries the password as it is, which is all this test needs.
    GVariant* opened = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
        "org.freedesktop.Secret.Service", "OpenSession",
        g_variant_new("(sv)", "plain", g_variant_new_string("")), G_VARIANT_TYPE("(vo)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    ASSERT_NE(opened, nullptr) << error->message;
    const gchar* session = nullptr;
    GVariant* output = nullptr;
    // "&o" makes session point into opened, which therefore has to stay alive until the unlock
    // call is done; output is a reference of its own.
    g_variant_get(opened, "(v&o)", &output, &session);
    GVariant* noParameters = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1);
    GVariant* secret = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password.constData(),
                                                 gsize(password.size()), 1);
    // The second argument is the Secret Service's secret structure: session, parameters (none for
    // "plain"), value and content type. The call takes over the floating variants, so they are not
    // unreferenced here.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
        "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
        g_variant_new("(o(o@ay@ays))", collection.toUtf8().constData(), session, noParameters,
                      secret, "text/plain"),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    EXPECT_NE(reply, nullptr) << error->message;
    g_clear_error(&error);
    if (reply)
        g_variant_unref(reply);
    g_variant_unref(output);
    g_variant_unref(opened);
    g_object_unref(bus);
}
