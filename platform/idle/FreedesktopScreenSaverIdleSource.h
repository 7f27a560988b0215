#pragma once

#include "DBusIdleTimeSource.h"

namespace velmora {

// org.freedesktop.ScreenSaver.GetSessionIdleTime. KDE's screen locker answers it in
// milliseconds (on X11; on Wayland it refuses, and ext-idle-notify serves instead).
// Desktops that own the name without the method are reported as not available.
class FreedesktopScreenSaverIdleSource : public DBusIdleTimeSource
{
public:
    explicit FreedesktopScreenSaverIdleSource(
        const QDBusConnection& bus = QDBusConnection::sessionBus());
};

} // namespace velmora
