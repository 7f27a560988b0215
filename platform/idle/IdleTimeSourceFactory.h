#pragma once

#include "IdleTimeSource.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace velmora {

// Picks the first idle source that answers on this desktop. On X11 that is the X
// server's own count; on Wayland the compositor's: GNOME's idle monitor, the
// freedesktop screen saver service (KDE), then ext-idle-notify-v1. When none answers the
// result is a source named "none" that is not available.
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

    static std::unique_ptr<IdleTimeSource> create(const Environment& environment);
    static std::unique_ptr<IdleTimeSource> create() { return create(currentEnvironment()); }

    // The name of the source that stands for "no idle time on this desktop".
    static QString noneName();
};

} // namespace velmora
