/*
 * Answers D-Bus property reads from the tray's current fields and turns a host's Activate and
 * ContextMenu calls into the tray's activated and contextRequested signals. Middle clicks and
 * scrolling are accepted and dropped.
 */
#include "StatusNotifierItemAdaptor.h"

#include "StatusNotifierItemTray.h"

#include <QMetaObject>

namespace velmora {

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItemTray* tray)
    : QDBusAbstractAdaptor(tray), _tray(tray)
{
}

SniPixmapList StatusNotifierItemAdaptor::iconPixmap() const
{
    return _tray->_pixmaps;
}

SniToolTip StatusNotifierItemAdaptor::toolTip() const
{
    // Icon name and pixmaps stay empty, so the tip carries text alone.
    return SniToolTip{QString(), {}, _tray->_toolTipTitle, _tray->_toolTipDescription};
}

QString StatusNotifierItemAdaptor::label() const
{
    return _tray->_label;
}

QString StatusNotifierItemAdaptor::labelGuide() const
{
    return _tray->_labelGuide;
}

void StatusNotifierItemAdaptor::Activate(int x, int y)
{
    // The tray is also the context object: if it is destroyed before the queued call runs, Qt
    // drops the call and the captured pointer is not used.
    QMetaObject::invokeMethod(
        _tray, [tray = _tray, x, y] { emit tray->activated(QPoint(x, y)); }, Qt::QueuedConnection);
}

void StatusNotifierItemAdaptor::ContextMenu(int x, int y)
{
    QMetaObject::invokeMethod(
        _tray, [tray = _tray, x, y] { emit tray->contextRequested(QPoint(x, y)); },
        Qt::QueuedConnection);
}

void StatusNotifierItemAdaptor::SecondaryActivate(int, int)
{
    // A middle click means nothing to the pill.
}

void StatusNotifierItemAdaptor::Scroll(int, const QString&)
{
    // Scrolling over the pill means nothing either.
}

} // namespace velmora
