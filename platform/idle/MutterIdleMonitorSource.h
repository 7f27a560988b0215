#pragma once

#include "DBusIdleTimeSource.h"

namespace velmora {

// GNOME (X11 and Wayland): org.gnome.Mutter.IdleMonitor.GetIdletime on the core monitor,
// milliseconds since the last input on any device.
class MutterIdleMonitorSource : public DBusIdleTimeSource
{
public:
    explicit MutterIdleMonitorSource(const QDBusConnection& bus = QDBusConnection::sessionBus());
};

} // namespace velmora
