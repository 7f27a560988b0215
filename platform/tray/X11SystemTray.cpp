#include "X11SystemTray.h"

#include <QGuiApplication>
#include <QHash>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace velmora {

namespace {

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

xcb_connection_t* X11SystemTray::connection()
{
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

int X11SystemTray::screenNumber()
{
    // ":1.2" names screen 2; ":1" and "host:1" name screen 0.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok ? screen : 0;
}

std::uint32_t X11SystemTray::rootWindow()
{
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = screenNumber(); i > 0 && it.rem > 1; --i)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : 0;
}

std::uint32_t X11SystemTray::atom(const QByteArray& name)
{
    // Atoms belong to one X server: the cache is dropped when the connection changes.
    static QHash<QByteArray, std::uint32_t> known;
    static xcb_connection_t* knownFor = nullptr;
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    if (c != knownFor) {
        known.clear();
        knownFor = c;
    }
    if (const auto found = known.constFind(name); found != known.constEnd())
        return *found;
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, std::uint16_t(name.size()), name.constData()), nullptr));
    const std::uint32_t value = reply ? reply->atom : 0;
    if (value)
        known.insert(name, value);
    return value;
}

std::uint32_t X11SystemTray::selectionAtom()
{
    return atom("_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber()));
}

std::uint32_t X11SystemTray::managerWindow()
{
    xcb_connection_t* c = connection();
    const std::uint32_t selection = selectionAtom();
    if (!c || !selection)
        return 0;
    const XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply ? reply->owner : 0;
}

void X11SystemTray::addEventMask(std::uint32_t window, std::uint32_t mask)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attributes)
        return; // the window is gone already
    const std::uint32_t value = attributes->your_event_mask | mask;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &value);
    xcb_flush(c);
}

bool X11SystemTray::isManagerAnnouncement(const void* xcbEvent)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* message = static_cast<const xcb_client_message_event_t*>(xcbEvent);
    return message->type == atom("MANAGER") && message->format == 32 &&
           message->data.data32[1] == selectionAtom();
}

} // namespace velmora
