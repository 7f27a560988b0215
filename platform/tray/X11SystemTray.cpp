/*
 * Finds the X11 tray manager, reads the hints it publishes and answers questions about atoms and
 * window geometry over Qt's own xcb connection. The path runs from the screen number to the
 * selection atom, from there to the window owning that selection, and on to that window's
 * properties. Replies are waited for in place, so each query costs a round trip to the X server
 * unless the atom cache answers it. Connection and atoms are kept in function statics without
 * locks, which expect calls from one thread.
 */
#include "X11SystemTray.h"

#include <QGuiApplication>
#include <QHash>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace velmora {

namespace {

struct FreeDeleter
{
    // xcb replies are allocated with malloc, so they must be released with free and not delete.
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

xcb_connection_t* X11SystemTray::connection()
{
    // Asked on every tick of the pill; the answer holds for the application's life.
    static const QGuiApplication* askedOf = nullptr;
    static xcb_connection_t* answer = nullptr;
    if (!qGuiApp)
        return nullptr;
    // Keyed by the application object, so a new QGuiApplication is asked again. A null answer is
    // remembered too, which keeps other platforms from being asked each time.
    if (askedOf != qGuiApp) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        answer = x11 ? x11->connection() : nullptr;
        askedOf = qGuiApp;
    }
    return answer;
}

int X11SystemTray::screenNumber()
{
    // ":1.2" names screen 2; ":1" and "host:1" name screen 0.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // The search starts at the last colon, so the dots in a host name are skipped: "my.host:1" has
    // none after the colon and gives screen 0.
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
    // Stops at the last screen, so a number beyond those the server has gives the last screen's
    // root rather than running off the list.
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
    // The false argument lets the server create an atom that does not exist yet, so 0 means that
    // the request failed.
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, std::uint16_t(name.size()), name.constData()), nullptr));
    const std::uint32_t value = reply ? reply->atom : 0;
    // Failures are not cached, and the next call asks again.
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
    // X reports a selection without an owner as window 0, so that case and a failed request look
    // alike to the caller.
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
    // Setting the mask replaces everything this client had selected on the window, so the new bits
    // are merged into the current mask.
    const std::uint32_t value = attributes->your_event_mask | mask;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &value);
    // No reply is awaited here, so without the flush the change could linger in xcb's output
    // buffer.
    xcb_flush(c);
}

bool X11SystemTray::isManagerAnnouncement(const void* xcbEvent)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    // The top bit only marks events that came through SendEvent, as client messages do; masking it
    // off leaves the event type.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* message = static_cast<const xcb_client_message_event_t*>(xcbEvent);
    // In a MANAGER message the second word names the selection that has a new owner, so managers
    // of other selections or other screens are passed over.
    return message->type == atom("MANAGER") && message->format == 32 &&
           message->data.data32[1] == selectionAtom();
}

namespace {

// The first 32-bit value of a property, or nothing.
std::optional<std::uint32_t> cardinalProperty(xcb_connection_t* c, std::uint32_t window,
                                              std::uint32_t property)
{
    // Offset and length count 32-bit units, so at most four bytes come back. The type is left
    // open, and only the format and length are checked afterwards.
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, false, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    // A property that is not set yields a reply with format 0 rather than an error, and ends here
    // as well.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// Whether a visual of the screen carries more bits than its colours use: an alpha channel.
bool visualHasAlpha(xcb_connection_t* c, std::uint32_t visualId)
{
    // The id may belong to a visual of any screen or depth, so the whole tree is walked until it
    // is found; an unknown id gives false.
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(c)); screens.rem;
         xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id != visualId)
                    continue;
                // Masks of 0xff0000, 0xff00 and 0xff join to 0x00ffffff, which leaves the upper
                // eight of 32 bits for alpha. At depth 24 the same masks leave nothing over.
                const std::uint32_t colours =
                    visuals.data->red_mask | visuals.data->green_mask | visuals.data->blue_mask;
                return depths.data->depth == 32 && colours != 0xffffffffu;
            }
        }
    }
    return false;
}

} // namespace

X11SystemTray::ManagerHints X11SystemTray::managerHints(std::uint32_t manager)
{
    ManagerHints hints;
    xcb_connection_t* c = connection();
    if (!c || !manager)
        return hints;
    // Each hint is optional, and one that cannot be read leaves its field at the default.
    if (const auto orientation = cardinalProperty(c, manager, atom("_NET_SYSTEM_TRAY_ORIENTATION")))
        hints.vertical = *orientation == 1;
    // Limited while still unsigned: a value such as 0xffffffff becomes 512 and not a negative int.
    if (const auto size = cardinalProperty(c, manager, atom("_NET_SYSTEM_TRAY_ICON_SIZE")))
        hints.iconSize = int(std::min<std::uint32_t>(*size, 512));
    if (const auto visual = cardinalProperty(c, manager, atom("_NET_SYSTEM_TRAY_VISUAL")))
        hints.offersAlpha = visualHasAlpha(c, *visual);
    return hints;
}

// Tells whether a changed property is one that managerHints reads; a hint added there has to be
// added here too, or its changes go unnoticed.
bool X11SystemTray::isManagerHint(std::uint32_t propertyAtom)
{
    return propertyAtom == atom("_NET_SYSTEM_TRAY_ORIENTATION") ||
           propertyAtom == atom("_NET_SYSTEM_TRAY_ICON_SIZE") ||
           propertyAtom == atom("_NET_SYSTEM_TRAY_VISUAL");
}

QRect X11SystemTray::rootGeometry(std::uint32_t window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return {};
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    // xcb_get_geometry gives a position relative to the parent, so only its size is used; the
    // place on the screen comes from translating the window's own (0, 0) to the root.
    const XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, rootWindow(), 0, 0), nullptr));
    // The window can vanish between the two requests, so both replies are needed.
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

} // namespace velmora
