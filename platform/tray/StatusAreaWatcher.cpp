/*
 * Listens for a status area on two channels, the session bus and the X11 root window, and reports
 * both through statusAreaAppeared. The constructor sets up each channel only if its connection
 * exists. The signal can come more than once.
 */
#include "StatusAreaWatcher.h"

#include "StatusNotifierItemTray.h"
#include "X11SystemTray.h"

#include <QCoreApplication>
#include <QDBusServiceWatcher>

#include <xcb/xcb.h>

namespace velmora {

StatusAreaWatcher::StatusAreaWatcher(QObject* parent, QDBusConnection bus)
    : QObject(parent), _bus(std::move(bus))
{
    if (_bus.isConnected()) {
        const QString service = QLatin1String(StatusNotifierItemTray::watcherService);
        // A watcher may come up before its host: the host's registration is what counts.
        _watcherWatch =
            new QDBusServiceWatcher(service, _bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(_watcherWatch, &QDBusServiceWatcher::serviceRegistered, this,
                &StatusAreaWatcher::_hostRegistered);
        _bus.connect(service, QLatin1String(StatusNotifierItemTray::watcherPath), service,
                     QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(_hostRegistered()));
    }
    if (X11SystemTray::connection()) {
        // Tray managers announce themselves with a client message to the root window, delivered
        // only to clients that selected this event mask.
        X11SystemTray::addEventMask(X11SystemTray::rootWindow(), XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

StatusAreaWatcher::~StatusAreaWatcher()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void StatusAreaWatcher::_hostRegistered()
{
    // Both bus signals end here; a watcher that has no host yet emits nothing.
    if (StatusNotifierItemTray::hostAvailable(_bus))
        emit statusAreaAppeared();
}

bool StatusAreaWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType == "xcb_generic_event_t" && X11SystemTray::isManagerAnnouncement(message))
        emit statusAreaAppeared();
    // False lets the event travel on to Qt and other filters.
    return false;
}

} // namespace velmora
