#pragma once

#include "IdleTimeSource.h"

#include <QString>

struct xcb_connection_t;

namespace velmora {

// The X server's own count of milliseconds since the last input event, read through the
// MIT-SCREEN-SAVER extension on a connection of our own (so it works whatever Qt's
// platform plug-in is). On a Wayland session this only sees input to X11 windows, so the
// factory does not use it there.
class XScreenSaverIdleSource : public IdleTimeSource
{
public:
    // displayName as in $DISPLAY; empty means $DISPLAY.
    explicit XScreenSaverIdleSource(const QString& displayName = QString());
    ~XScreenSaverIdleSource() override;

    XScreenSaverIdleSource(const XScreenSaverIdleSource&) = delete;
    XScreenSaverIdleSource& operator=(const XScreenSaverIdleSource&) = delete;

    QString name() const override;
    bool isAvailable() const override;
    std::optional<double> idleSeconds() override;

private:
    xcb_connection_t* _connection = nullptr;
    quint32 _root = 0;
    bool _available = false;
};

} // namespace velmora
