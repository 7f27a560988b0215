// A Wayland server that offers only a seat and ext_idle_notifier_v1, for the idle
// source's tests: no compositor with the protocol runs here. It is told on standard
// input when to report idling ("idle") and activity ("resume"), and answers each line
// with "ok" on standard output once the events are sent.
//
// Usage: fake-idle-compositor SOCKET_NAME [--without-notifier]

#include "ext-idle-notify-v1-server-protocol.h"

#include <wayland-server.h>

#include <cstdio>
#include <cstring>
#include <list>
#include <string>
#include <unistd.h>

namespace {

// File-wide because the callbacks are registered without user data.
wl_display* display = nullptr;
// The notifications alive now, from all clients; each command is sent to every one of them.
std::list<wl_resource*> notifications;

void destroyResource(wl_client*, wl_resource* resource)
{
    // Destroying the resource also runs its destroy callback, which for a notification takes it
    // off the list.
    wl_resource_destroy(resource);
}

// The seat is there only because a client must name one when it asks for a notification; its
// devices are never served.
void unusedSeatRequest(wl_client*, wl_resource*, uint32_t) {}

// libwayland picks the handler by position, so the order must be that of the requests in the
// protocol.
const struct wl_seat_interface seatImplementation = {&unusedSeatRequest, &unusedSeatRequest,
                                                     &unusedSeatRequest, &destroyResource};

const struct ext_idle_notification_v1_interface notificationImplementation = {&destroyResource};

// Also runs when a client disconnects, since libwayland then destroys its resources. Without it
// the next command would send to a freed resource.
void forgetNotification(wl_resource* resource)
{
    notifications.remove(resource);
}

void getIdleNotification(wl_client* client, wl_resource* notifier, uint32_t id, uint32_t timeout,
                         wl_resource*)
{
    wl_resource* notification = wl_resource_create(client, &ext_idle_notification_v1_interface,
                                                   wl_resource_get_version(notifier), id);
    wl_resource_set_implementation(notification, &notificationImplementation, nullptr,
                                   &forgetNotification);
    notifications.push_back(notification);
    // The timeout is only reported, never timed: idling is announced on command alone.
    std::printf("notification %u\n", timeout);
    // Standard output is a pipe here and would be buffered, leaving the test waiting for the line.
    std::fflush(stdout);
}

const struct ext_idle_notifier_v1_interface notifierImplementation = {&destroyResource,
                                                                      &getIdleNotification};

void bindSeat(wl_client* client, void*, uint32_t version, uint32_t id)
{
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, version, id);
    wl_resource_set_implementation(seat, &seatImplementation, nullptr, nullptr);
}

void bindNotifier(wl_client* client, void*, uint32_t version, uint32_t id)
{
    wl_resource* notifier =
        wl_resource_create(client, &ext_idle_notifier_v1_interface, version, id);
    wl_resource_set_implementation(notifier, &notifierImplementation, nullptr, nullptr);
}

int readCommand(int fd, uint32_t, void*)
{
    // A read may end in the middle of a line, so the rest is kept for the next call: "id" followed
    // by "le" and a newline still gives one "idle".
    static std::string pending;
    char chunk[256];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    // End of input means the test has gone, so the server ends too.
    if (got <= 0) {
        wl_display_terminate(display);
        return 0;
    }
    pending.append(chunk, static_cast<size_t>(got));
    std::size_t end = 0;
    while ((end = pending.find('\n')) != std::string::npos) {
        const std::string command = pending.substr(0, end);
        pending.erase(0, end + 1);
        for (wl_resource* notification : notifications) {
            if (command == "idle")
                ext_idle_notification_v1_send_idled(notification);
            else if (command == "resume")
                ext_idle_notification_v1_send_resumed(notification);
        }
        // The events must leave before the "ok", or the test could ask its source too early.
        wl_display_flush_clients(display);
        if (command == "quit")
            wl_display_terminate(display);
        // Any line gets this answer, even one that is no known command.
        std::printf("ok\n");
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const bool withNotifier = !(argc > 2 && std::strcmp(argv[2], "--without-notifier") == 0);

    display = wl_display_create();
    // Exit code 1 means the socket could not be made, 2 that its name was missing.
    if (wl_display_add_socket(display, argv[1]) != 0)
        return 1;
    wl_global_create(display, &wl_seat_interface, 1, nullptr, &bindSeat);
    if (withNotifier)
        wl_global_create(display, &ext_idle_notifier_v1_interface, 1, nullptr, &bindNotifier);
    wl_event_loop_add_fd(wl_display_get_event_loop(display), STDIN_FILENO, WL_EVENT_READABLE,
                         &readCommand, nullptr);

    // Socket and globals exist by now. A client that connects before the loop runs simply waits to
    // be accepted.
    std::printf("ready\n");
    std::fflush(stdout);
    wl_display_run(display);
    wl_display_destroy(display);
    return 0;
}
