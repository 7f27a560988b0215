#pragma once

#include "IdleTimeSource.h"

#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// Wayland compositors with ext-idle-notify-v1 (KWin, sway 1.8 and later). The protocol
// only says "idle for at least the time-out" and "active again", so the source asks to
// be told after a short time-out and counts from there: the answer is exact to within
// that time-out. It has its own Wayland connection, independent of Qt's platform plug-in.
// The count runs on CLOCK_BOOTTIME, so a suspended machine counts as idle.
//
// Version 1 of the protocol honours idle inhibitors: while a video player inhibits
// idling the user is taken as present.
class ExtIdleNotifyIdleSource : public IdleTimeSource
{
public:
    // socketName as in $WAYLAND_DISPLAY; empty means $WAYLAND_DISPLAY.
    explicit ExtIdleNotifyIdleSource(const QString& socketName = QString());
    ~ExtIdleNotifyIdleSource() override;

    ExtIdleNotifyIdleSource(const ExtIdleNotifyIdleSource&) = delete;
    ExtIdleNotifyIdleSource& operator=(const ExtIdleNotifyIdleSource&) = delete;

    QString name() const override;
    bool isAvailable() const override;
    std::optional<double> idleSeconds() override;

    // How long without input before the compositor reports idling.
    static constexpr unsigned notificationTimeoutMs = 1000;

private:
    struct Connection;
    std::unique_ptr<Connection> _connection;
};

} // namespace velmora
