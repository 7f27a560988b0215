/*
 * Supplies the base class with the screen saver service's address and a display name; the base
 * constructor then makes a trial call, which decides availability.
 */
#include "FreedesktopScreenSaverIdleSource.h"

namespace velmora {

FreedesktopScreenSaverIdleSource::FreedesktopScreenSaverIdleSource(const QDBusConnection& bus)
    : DBusIdleTimeSource(bus,
                         {QStringLiteral("org.freedesktop.ScreenSaver"),
                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                          QStringLiteral("org.freedesktop.ScreenSaver"),
                          QStringLiteral("GetSessionIdleTime")},
                         QStringLiteral("freedesktop screen saver service"))
{
}

} // namespace velmora
