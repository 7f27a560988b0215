#pragma once

#include "BackendChoice.h"
#include "IdleTimeSource.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace velmora {

// Picks the first idle source that answers on this desktop. On X11 that is the X
// server's own count; on Wayland the compositor's: GNOME's idle monitor, the
// freedesktop screen saver service (KDE), then ext-idle-notify-v1. When none answers
// there is no backend, and the reason says which were tried.
class IdleTimeSourceFactory
{
public:
    struct Environment
    {
        QString x11Display;     // empty: no X11 display
        QString waylandDisplay; // empty: not a Wayland session
        QDBusConnection sessionBus{QString()};
    };

    // The environment of this process: $DISPLAY, $WAYLAND_DISPLAY, the session bus.
    static Environment currentEnvironment();

    using Choice = BackendChoice<IdleTimeSource>;

    static Choice create(const Environment& environment);
    static Choice create() { return create(currentEnvironment()); }
};

} // namespace velmora
