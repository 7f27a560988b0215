/*
 * Counts write calls on the session bus by turning a private connection into a bus monitor. GDBus
 * hands each arriving message to filter() on its worker thread, which updates the counters under
 * the mutex and wakes writesSoFar(). That method sends a numbered marker over the ordinary shared
 * connection and waits until the monitor has seen as many markers, so the count it returns is up
 * to date.
 */
#include "SecretWriteMonitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {
// Must stay the same as the interface in the last match rule below, or the markers never arrive.
constexpr const char* markerInterface = "io.velmora.Test.Monitor";
}

SecretWriteMonitor::SecretWriteMonitor()
{
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address) {
        // A connection of its own is needed, because one that has become a monitor may no longer
        // send messages, and the shared one still has to.
        _monitor = g_dbus_connection_new_for_address_sync(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_free(address);
    }
    if (!_monitor) {
        ADD_FAILURE() << "no session bus to monitor: " << (error ? error->message : "?");
        g_clear_error(&error);
        return;
    }
    // Installed before BecomeMonitor, so that no watched message can arrive uncounted.
    g_dbus_connection_add_filter(_monitor, &SecretWriteMonitor::filter, this, nullptr);
    // The "^as" format reads up to the closing nullptr.
    const char* rules[] = {
        "type='method_call',interface='org.freedesktop.Secret.Collection',member='CreateItem'",
        "type='method_call',interface='org.freedesktop.Secret.Item',member='SetSecret'",
        "type='method_call',interface='org.freedesktop.Secret.Item',member='Delete'",
        "type='signal',interface='io.velmora.Test.Monitor'", nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        _monitor, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus.Monitoring", "BecomeMonitor", g_variant_new("(^asu)", rules, 0u),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply) {
        ADD_FAILURE() << "cannot monitor the session bus: " << error->message;
        g_clear_error(&error);
        return;
    }
    g_variant_unref(reply);
}

SecretWriteMonitor::~SecretWriteMonitor()
{
    if (_monitor) {
        g_dbus_connection_close_sync(_monitor, nullptr, nullptr);
        g_object_unref(_monitor);
    }
}

int SecretWriteMonitor::writesSoFar()
{
    // The bus passes on one sender's messages in order: once the monitor has seen a
    // marker signal sent on the shared connection, it has seen every call made before it.
    GDBusConnection* shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    int marker = 0;
    {
        // Released before the signal is sent and taken again for the wait, since filter() needs
        // the same mutex to count the marker.
        std::lock_guard lock(_mutex);
        marker = ++_markersSent;
    }
    g_dbus_connection_emit_signal(shared, nullptr, "/io/velmora/Test", markerInterface, "Marker",
                                  g_variant_new("(i)", marker), nullptr);
    g_dbus_connection_flush_sync(shared, nullptr, nullptr);
    g_object_unref(shared);

    std::unique_lock lock(_mutex);
    // Markers are matched by count: the third call waits until three have been seen. After ten
    // seconds the check fails and the count so far is returned.
    const bool seen =
        _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _markersSeen >= marker; });
    EXPECT_TRUE(seen) << "the bus monitor did not see its marker";
    return _writes;
}

GDBusMessage* SecretWriteMonitor::filter(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                         gpointer self)
{
    auto* monitor = static_cast<SecretWriteMonitor*>(self);
    // Outgoing messages, such as the BecomeMonitor call itself, have to pass unchanged.
    if (!incoming)
        return message;
    const char* interface = g_dbus_message_get_interface(message);
    if (!interface)
        return message; // e.g. the reply to BecomeMonitor
    {
        std::lock_guard lock(monitor->_mutex);
        if (g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_SIGNAL) {
            // The bus sends signals of its own, such as NameAcquired, which must not count as
            // markers.
            if (std::strcmp(interface, markerInterface) == 0)
                ++monitor->_markersSeen;
        } else if (g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
            // The match rules let in just the three writing methods, so a method call needs no
            // further test. The call is counted, whether or not it succeeds.
            ++monitor->_writes;
        }
    }
    monitor->_changed.notify_all();
    // A monitor must never answer what it watches.
    g_object_unref(message);
    // Null tells GDBus that the filter has consumed the message, which is why it was unreferenced
    // above.
    return nullptr;
}
