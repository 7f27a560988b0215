/*
 * Points the shared D-Bus query at the core idle monitor; probing, reply checks and the conversion
 * to seconds all happen in the base class.
 */
#include "MutterIdleMonitorSource.h"

namespace velmora {

MutterIdleMonitorSource::MutterIdleMonitorSource(const QDBusConnection& bus)
    : DBusIdleTimeSource(bus,
                         {QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                          QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                          QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                          QStringLiteral("GetIdletime")},
                         QStringLiteral("GNOME idle monitor"))
{
}

} // namespace velmora
