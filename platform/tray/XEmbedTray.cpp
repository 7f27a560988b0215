#include "XEmbedTray.h"

#include "TrayToolTip.h"
#include "XEmbedTrayWindow.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace velmora {

namespace {

constexpr std::uint32_t xembedVersion = 0;
constexpr std::uint32_t xembedMapped = 1; // XEMBED_MAPPED: the embedder maps us

} // namespace

XEmbedTray::XEmbedTray(const QSize& preferredSize, QObject* parent)
    : StatusItem(parent), _preferredSize(preferredSize), _toolTip(std::make_unique<TrayToolTip>())
{
    if (X11SystemTray::connection())
        _hints = X11SystemTray::managerHints(X11SystemTray::managerWindow());
    _makeWindow();
    if (!X11SystemTray::connection())
        return;
    // The MANAGER message of a new tray comes to the root window as StructureNotify.
    X11SystemTray::addEventMask(X11SystemTray::rootWindow(), XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    _dock();
}

void XEmbedTray::_makeWindow()
{
    _window = std::make_unique<XEmbedTrayWindow>(_requestedSize(), _hints.offersAlpha);
    XEmbedTrayWindow* window = _window.get();
    connect(window, &XEmbedTrayWindow::primaryClicked, this, [this](const QPoint& globalPos) {
        _toolTip->pointerLeft();
        emit activated(globalPos);
    });
    connect(window, &XEmbedTrayWindow::secondaryClicked, this, [this](const QPoint& globalPos) {
        _toolTip->pointerLeft();
        emit contextRequested(globalPos);
    });
    connect(window, &XEmbedTrayWindow::resized, this, &StatusItem::slotChanged);
    connect(window, &XEmbedTrayWindow::pointerEntered, this,
            [this] { _toolTip->pointerEntered(globalGeometry()); });
    connect(window, &XEmbedTrayWindow::pointerLeft, _toolTip.get(), &TrayToolTip::pointerLeft);
    xcb_connection_t* c = X11SystemTray::connection();
    if (!c) {
        window->setImages(_images);
        return;
    }
    window->create();
    const std::uint32_t info[2] = {xembedVersion, xembedMapped};
    const std::uint32_t infoAtom = X11SystemTray::atom("_XEMBED_INFO");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, windowId(), infoAtom, infoAtom, 32, 2, info);
    if (!_hints.offersAlpha) {
        // Clearing the window then shows the tray beneath, to draw the pill over.
        const std::uint32_t parentRelative = XCB_BACK_PIXMAP_PARENT_RELATIVE;
        xcb_change_window_attributes(c, windowId(), XCB_CW_BACK_PIXMAP, &parentRelative);
    }
    xcb_flush(c);
    window->setImages(_images);
}

void XEmbedTray::_replaceWindow()
{
    // The picture as shown, patches and all, goes to the new window.
    if (_window && !_window->image().isNull())
        _images = {_window->image()};
    // A destroyed window's id is still held by Qt; destroying it costs one BadWindow
    // warning.
    _window.reset();
    _makeWindow();
    emit slotChanged();
}

QSize XEmbedTray::_requestedSize() const
{
    const int thickness = _hints.iconSize > 0 ? _hints.iconSize : _preferredSize.height();
    if (_hints.vertical)
        return {thickness, thickness};
    return {_preferredSize.width(), thickness};
}

XEmbedTray::~XEmbedTray()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XEmbedTray::trayManagerPresent()
{
    return X11SystemTray::managerWindow() != 0;
}

std::uint32_t XEmbedTray::windowId() const
{
    return std::uint32_t(_window->winId());
}

void XEmbedTray::setImage(const QImage& image)
{
    setImages({image});
}

void XEmbedTray::setImages(const QList<QImage>& images)
{
    _images = images;
    _window->setImages(images);
}

bool XEmbedTray::keepPatch(quint64 key, const QImage& patch)
{
    return _window->keepPatch(key, patch);
}

bool XEmbedTray::placePatch(quint64 key, const QPoint& topLeft)
{
    return _window->placePatch(key, topLeft);
}

QList<qreal> XEmbedTray::devicePixelRatios() const
{
    return {_window->devicePixelRatio()};
}

void XEmbedTray::setLabel(const QString&)
{
    // An XEmbed tray shows only our window, and the pill in it carries the time already.
}

void XEmbedTray::setToolTip(const QString& title, const QString& description)
{
    _toolTip->setText(title, description);
}

QSize XEmbedTray::slotSize() const
{
    return _window->size();
}

void XEmbedTray::setPreferredSize(const QSize& logicalSize)
{
    _preferredSize = logicalSize;
    _window->setRequestedSize(_requestedSize(), !_embedded);
}

QRect XEmbedTray::globalGeometry() const
{
    // The tray placed us; only the X server knows where.
    const QRect pixels = X11SystemTray::rootGeometry(windowId());
    const qreal ratio = _window->devicePixelRatio();
    return {(QPointF(pixels.topLeft()) / ratio).toPoint(),
            (QSizeF(pixels.size()) / ratio).toSize()};
}

bool XEmbedTray::hasAlpha() const
{
    return _window->hasAlpha();
}

bool XEmbedTray::_dock()
{
    xcb_connection_t* c = X11SystemTray::connection();
    _manager = X11SystemTray::managerWindow();
    if (!c || !_manager)
        return false;
    // To hear of the manager's end, which takes our window out of the tray, and of
    // changes to its hints (a panel turned vertical).
    X11SystemTray::addEventMask(_manager,
                                XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    _hints = X11SystemTray::managerHints(_manager);
    // The visual is chosen when a window is made: a tray that composites (or one that
    // does not) after one that did not gets a new window.
    if (_hints.offersAlpha != _window->hasAlpha())
        _replaceWindow();
    else
        _window->setRequestedSize(_requestedSize(), !_embedded);

    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = _manager;
    request.type = X11SystemTray::atom("_NET_SYSTEM_TRAY_OPCODE");
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = X11SystemTray::requestDockOpcode;
    request.data.data32[2] = windowId();
    xcb_send_event(c, false, _manager, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&request));
    // Not shown through Qt: mapped at the root it would flash up as a window of its own,
    // and some trays (xfce4-panel) then keep it hidden. XEMBED_MAPPED has the tray map it.
    xcb_flush(c);
    return true;
}

void XEmbedTray::_lostManager()
{
    _manager = 0;
    _unmap();
    _setEmbedded(false);
}

void XEmbedTray::_unmap()
{
    if (xcb_connection_t* c = X11SystemTray::connection()) {
        xcb_unmap_window(c, windowId());
        xcb_flush(c);
    }
}

void XEmbedTray::_setEmbedded(bool embedded)
{
    if (embedded == _embedded)
        return;
    _embedded = embedded;
    emit embeddedChanged(embedded);
}

bool XEmbedTray::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE:
        if (X11SystemTray::isManagerAnnouncement(message)) {
            _setEmbedded(false);
            _dock();
        }
        break;
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (_manager && destroyed->window == _manager)
            _lostManager();
        // A tray that quits without handing its icons back destroys our window with
        // its own: make a new one for the next tray.
        if (destroyed->window == windowId()) {
            _setEmbedded(false);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    _replaceWindow();
                    if (X11SystemTray::managerWindow())
                        _dock();
                },
                Qt::QueuedConnection);
        }
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
        if (_manager && changed->window == _manager &&
            X11SystemTray::isManagerHint(changed->atom)) {
            // A new visual only counts at the next docking; the size asked for, at once.
            _hints = X11SystemTray::managerHints(_manager);
            _window->setRequestedSize(_requestedSize(), !_embedded);
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
        if (reparent->window != windowId())
            break;
        const bool intoTray = reparent->parent != X11SystemTray::rootWindow();
        // A tray that quits hands its icons back to the root window, where the pill
        // would float on the desktop: keep it hidden until a tray takes it again.
        if (!intoTray)
            _unmap();
        _setEmbedded(intoTray);
        break;
    }
    default:
        break;
    }
    return false; // Qt handles every event as usual
}

} // namespace velmora
