/*
 * Measures idle time over a private Wayland connection by remembering when the compositor last
 * said the user went idle. The constructor connects, binds a seat and the idle notifier, and keeps
 * the connection only if both round trips succeed; otherwise the source stays unavailable. From
 * then on the callbacks set or clear one timestamp, and idleSeconds() subtracts it from the
 * current time. Events arrive through a socket notifier when a Qt application exists, and through
 * idleSeconds() itself in either case.
 */
#include "ExtIdleNotifyIdleSource.h"

#include "ext-idle-notify-v1-client-protocol.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <cstring>
#include <poll.h>
#include <time.h>

namespace velmora {

namespace {

double bootTimeSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

// Owns every Wayland object of the source. The listeners hold its raw address, so it has to stay
// on the heap; moving the unique_ptr leaves that address unchanged.
struct ExtIdleNotifyIdleSource::Connection
{
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    ext_idle_notifier_v1* notifier = nullptr;
    ext_idle_notification_v1* notification = nullptr;
    std::unique_ptr<QSocketNotifier> readable;
    // When the last input happened according to the compositor; absent while active.
    std::optional<double> lastInputAt;

    // The constructor can give up at any stage, so each member may still be null. The socket
    // notifier goes first because it watches the display's descriptor, and the display goes last
    // because the other objects belong to it.
    ~Connection()
    {
        readable.reset();
        if (notification != nullptr)
            ext_idle_notification_v1_destroy(notification);
        if (notifier != nullptr)
            ext_idle_notifier_v1_destroy(notifier);
        if (seat != nullptr)
            wl_seat_destroy(seat);
        if (registry != nullptr)
            wl_registry_destroy(registry);
        if (display != nullptr)
            wl_display_disconnect(display);
    }

    // A Wayland display error is permanent, so once this turns false it stays false for this
    // connection.
    bool healthy() const { return display != nullptr && wl_display_get_error(display) == 0; }

    // Reads whatever the compositor sent, without waiting.
    void dispatchPending()
    {
        if (!healthy())
            return;
        // Reading may only be prepared while the event queue is empty, so queued events are
        // dispatched until it is. After a successful prepare, exactly one read or cancel must
        // follow.
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        wl_display_flush(display);
        // A zero time-out makes poll a mere check, so the calling thread does not wait for the
        // compositor.
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&fd, 1, 0) > 0)
            wl_display_read_events(display);
        else
            wl_display_cancel_read(display);
        // Reading only queues the events; this call runs idled() and resumed().
        wl_display_dispatch_pending(display);
        if (!healthy() && readable)
            readable->setEnabled(false); // a closed socket would keep reporting readable
    }

    // Called once per global the compositor announces. The first seat wins, so input on further
    // seats is not counted.
    static void global(void* data, wl_registry* registry, uint32_t id, const char* interface,
                       uint32_t /*version*/)
    {
        auto* self = static_cast<Connection*>(data);
        if (self->seat == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0)
            self->seat =
                static_cast<wl_seat*>(wl_registry_bind(registry, id, &wl_seat_interface, 1));
        else if (self->notifier == nullptr &&
                 std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
            self->notifier = static_cast<ext_idle_notifier_v1*>(
                wl_registry_bind(registry, id, &ext_idle_notifier_v1_interface, 1));
    }
    // Must exist even though removals are ignored: libwayland aborts when an event has no handler.
    static void globalRemove(void*, wl_registry*, uint32_t) {}

    // The event comes one time-out after the last input, so that time-out is subtracted. Handled
    // at 500.0 s, it gives 499.0; a query at 530.0 s then answers 31 s.
    static void idled(void* data, ext_idle_notification_v1*)
    {
        static_cast<Connection*>(data)->lastInputAt =
            bootTimeSeconds() - notificationTimeoutMs / 1000.0;
    }
    static void resumed(void* data, ext_idle_notification_v1*)
    {
        static_cast<Connection*>(data)->lastInputAt.reset();
    }

    // libwayland keeps the pointer to a listener and not a copy, so both tables are static.
    static constexpr wl_registry_listener registryListener{&global, &globalRemove};
    static constexpr ext_idle_notification_v1_listener notificationListener{&idled, &resumed};
};

ExtIdleNotifyIdleSource::ExtIdleNotifyIdleSource(const QString& socketName)
{
    const QByteArray name = socketName.toLocal8Bit();
    // With no name at all libwayland would fall back to its default socket; returning here
    // prevents that.
    if (name.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    auto connection = std::make_unique<Connection>();
    connection->display = wl_display_connect(name.isEmpty() ? nullptr : name.constData());
    if (connection->display == nullptr)
        return;
    connection->registry = wl_display_get_registry(connection->display);
    wl_registry_add_listener(connection->registry, &Connection::registryListener, connection.get());
    // The globals are announced during this round trip, so seat and notifier can only be checked
    // after it.
    if (wl_display_roundtrip(connection->display) < 0 || connection->seat == nullptr ||
        connection->notifier == nullptr)
        return;

    connection->notification = ext_idle_notifier_v1_get_idle_notification(
        connection->notifier, notificationTimeoutMs, connection->seat);
    ext_idle_notification_v1_add_listener(connection->notification,
                                          &Connection::notificationListener, connection.get());
    // Confirms that the compositor has processed the request without a protocol error.
    if (wl_display_roundtrip(connection->display) < 0)
        return;

    // With an event loop running the events are read as they come, so the idle start
    // is timed exactly; without one, idleSeconds() reads them when asked.
    if (QCoreApplication::instance() != nullptr) {
        connection->readable = std::make_unique<QSocketNotifier>(
            wl_display_get_fd(connection->display), QSocketNotifier::Read);
        Connection* raw = connection.get();
        QObject::connect(connection->readable.get(), &QSocketNotifier::activated,
                         [raw] { raw->dispatchPending(); });
    }
    _connection = std::move(connection);
}

ExtIdleNotifyIdleSource::~ExtIdleNotifyIdleSource() = default;

QString ExtIdleNotifyIdleSource::name() const
{
    return QStringLiteral("Wayland idle notification");
}

bool ExtIdleNotifyIdleSource::isAvailable() const
{
    return _connection != nullptr;
}

std::optional<double> ExtIdleNotifyIdleSource::idleSeconds()
{
    if (_connection == nullptr)
        return std::nullopt;
    _connection->dispatchPending();
    if (!_connection->healthy())
        return std::nullopt;
    // No timestamp means active, or idle for less than the time-out; both count as 0.
    if (!_connection->lastInputAt)
        return 0.0;
    const double idle = bootTimeSeconds() - *_connection->lastInputAt;
    return idle > 0.0 ? idle : 0.0;
}

} // namespace velmora
