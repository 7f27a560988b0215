#pragma once

#include <QByteArray>
#include <QRect>

#include <cstdint>

struct xcb_connection_t;

namespace velmora {

// The X11 side of the freedesktop system tray: the tray manager is whoever owns the
// selection "_NET_SYSTEM_TRAY_S<screen>" and announces itself with a MANAGER client
// message on the root window. Works only on the xcb platform; elsewhere connection()
// is null and there is no manager.
class X11SystemTray
{
public:
    static constexpr std::uint32_t requestDockOpcode = 0; // SYSTEM_TRAY_REQUEST_DOCK

    static xcb_connection_t* connection();
    static int screenNumber(); // from DISPLAY, 0 when it names none
    static std::uint32_t rootWindow();
    static std::uint32_t atom(const QByteArray& name);
    static std::uint32_t selectionAtom(); // _NET_SYSTEM_TRAY_S<screen>
    static std::uint32_t managerWindow(); // 0 when no tray manager runs
    // Adds to the events this client receives on a window, keeping those Qt asked for.
    static void addEventMask(std::uint32_t window, std::uint32_t mask);
    // Whether an X event is the MANAGER message of a new tray manager on our screen.
    static bool isManagerAnnouncement(const void* xcbEvent);

    // What a tray manager tells its icons through properties of its window: the tray's
    // orientation (_NET_SYSTEM_TRAY_ORIENTATION), the icon size it has in mind
    // (_NET_SYSTEM_TRAY_ICON_SIZE, 0 when not said) and whether the visual it offers
    // (_NET_SYSTEM_TRAY_VISUAL) has an alpha channel, which it then composites.
    struct ManagerHints
    {
        bool vertical = false;
        int iconSize = 0;
        bool offersAlpha = false;
        bool operator==(const ManagerHints&) const = default;
    };
    static ManagerHints managerHints(std::uint32_t manager);
    static bool isManagerHint(std::uint32_t propertyAtom);

    // Where a window lies on the screen, in device pixels; empty when it is gone.
    static QRect rootGeometry(std::uint32_t window);
};

} // namespace velmora
