#include "XEmbedTrayWindow.h"

#include "X11SystemTray.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSurfaceFormat>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace velmora {

XEmbedTrayWindow::XEmbedTrayWindow(const QSize& requestedSize, bool alpha) : _alpha(alpha)
{
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setTitle(QStringLiteral("Velmora"));
    // A docked window shows no icon of its own. Without one it would take the
    // application's, drawn at every size from its vector image and sent to the X server.
    QPixmap blank(1, 1);
    blank.fill(Qt::transparent);
    setIcon(QIcon(blank));
    if (alpha) {
        QSurfaceFormat withAlpha = format();
        withAlpha.setAlphaBufferSize(8); // Qt then creates the window with a 32-bit visual
        setFormat(withAlpha);
    }
    setRequestedSize(requestedSize, true);
}

XEmbedTrayWindow::~XEmbedTrayWindow()
{
    _forgetPatches();
    if (_graphicsContext && X11SystemTray::connection())
        xcb_free_gc(X11SystemTray::connection(), _graphicsContext);
}

void XEmbedTrayWindow::setRequestedSize(const QSize& logicalSize, bool resizeToo)
{
    setMinimumSize(logicalSize);
    if (resizeToo)
        resize(logicalSize);
}

bool XEmbedTrayWindow::setImages(const QList<QImage>& images)
{
    const qreal ratio = devicePixelRatio();
    QImage best;
    for (const QImage& image : images) {
        if (image.isNull())
            continue;
        if (best.isNull() ||
            std::abs(image.devicePixelRatio() - ratio) < std::abs(best.devicePixelRatio() - ratio))
            best = image;
    }
    _applyPlacedPatches();
    if (best == _image && best.devicePixelRatio() == _image.devicePixelRatio())
        return false;
    _image = best;
    if (!_putImage())
        update();
    return true;
}

QImage XEmbedTrayWindow::image()
{
    _applyPlacedPatches();
    return _image;
}

bool XEmbedTrayWindow::keepPatch(quint64 key, const QImage& patch)
{
    xcb_connection_t* c = X11SystemTray::connection();
    if (!_canPut() || patch.isNull() || patch.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    // Copied over what the window shows, so it must cover it: no tray background through it.
    for (int y = 0; y < patch.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(patch.constScanLine(y));
        for (int x = 0; x < patch.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    // A few hundred patches at most occur (a digit in each place); more means stale ones.
    if (_patches.size() >= 512)
        _forgetPatches();
    _ensureGraphicsContext();
    Patch kept;
    kept.image = patch;
    kept.pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, _depth, kept.pixmap, xcb_window_t(winId()), std::uint16_t(patch.width()),
                      std::uint16_t(patch.height()));
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, kept.pixmap, _graphicsContext,
                  std::uint16_t(patch.width()), std::uint16_t(patch.height()), 0, 0, 0, _depth,
                  std::uint32_t(patch.sizeInBytes()), patch.constBits());
    if (const auto old = _patches.constFind(key); old != _patches.constEnd())
        xcb_free_pixmap(c, old->pixmap);
    _patches.insert(key, kept);
    return true;
}

bool XEmbedTrayWindow::placePatch(quint64 key, const QPoint& topLeft)
{
    const auto found = _patches.constFind(key);
    if (found == _patches.constEnd() || !_canPut())
        return false;
    // Placed straight at the image's pixels: the image must fill the window (no margin
    // of tray background around it) and the patch lie inside it.
    const QSize pixels = (QSizeF(size()) * devicePixelRatio()).toSize();
    if (_image.size() != pixels || !_image.rect().contains(QRect(topLeft, found->image.size())))
        return false;
    xcb_connection_t* c = X11SystemTray::connection();
    xcb_copy_area(c, found->pixmap, xcb_window_t(winId()), _graphicsContext, 0, 0,
                  std::int16_t(topLeft.x()), std::int16_t(topLeft.y()),
                  std::uint16_t(found->image.width()), std::uint16_t(found->image.height()));
    xcb_flush(c);
    _placed.append({key, topLeft});
    return true;
}

void XEmbedTrayWindow::_applyPlacedPatches()
{
    if (_placed.isEmpty())
        return;
    QPainter painter(&_image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal ratio = _image.devicePixelRatio();
    for (const auto& [key, topLeft] : std::as_const(_placed)) {
        const auto found = _patches.constFind(key);
        if (found == _patches.constEnd())
            continue;
        QImage patch = found->image;
        patch.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(topLeft) / ratio, patch);
    }
    _placed.clear();
}

void XEmbedTrayWindow::_forgetPatches()
{
    _applyPlacedPatches();
    xcb_connection_t* c = X11SystemTray::connection();
    if (c) {
        for (const Patch& patch : std::as_const(_patches))
            xcb_free_pixmap(c, patch.pixmap);
    }
    _patches.clear();
}

void XEmbedTrayWindow::_ensureGraphicsContext()
{
    if (_graphicsContext)
        return;
    xcb_connection_t* c = X11SystemTray::connection();
    _graphicsContext = xcb_generate_id(c);
    // No GraphicsExpose/NoExpose event for each copy: nothing here waits for them, and
    // each would wake the program once more a second.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, _graphicsContext, xcb_window_t(winId()), XCB_GC_GRAPHICS_EXPOSURES,
                  &noExposures);
}

bool XEmbedTrayWindow::_canPut()
{
    xcb_connection_t* c = X11SystemTray::connection();
    if (!c || !isExposed() || _image.isNull() || !handle())
        return false;
    if (!_depth) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(winId())), nullptr);
        _depth = geometry ? geometry->depth : 0;
        free(geometry);
        // 32-bit pixels in our byte order, which is how the image holds them.
        const bool lsbHost = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
        const bool lsbServer = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        if ((_depth != 24 && _depth != 32) || lsbHost != lsbServer)
            _depth = 1; // asked, and not usable
    }
    return _depth != 1;
}

bool XEmbedTrayWindow::_putImage()
{
    if (!_canPut())
        return false;
    xcb_connection_t* c = X11SystemTray::connection();
    const auto window = xcb_window_t(winId());
    _ensureGraphicsContext();
    // Premultiplied pixels are what a visual with alpha takes; without alpha the server
    // ignores the top byte.
    const QImage pixels = _picture();
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, _graphicsContext,
                  std::uint16_t(pixels.width()), std::uint16_t(pixels.height()), 0, 0, 0, _depth,
                  std::uint32_t(pixels.sizeInBytes()), pixels.constBits());
    xcb_flush(c);
    return true;
}

QImage XEmbedTrayWindow::_picture()
{
    _applyPlacedPatches();
    const qreal ratio = devicePixelRatio();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (_alpha && _image.size() == pixels && _image.format() == QImage::Format_ARGB32_Premultiplied)
        return _image; // the usual case: the pill was drawn for exactly this room

    QImage canvas;
    if (_alpha) {
        canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
    } else {
        if (_background.size() != pixels)
            _readBackground();
        if (_background.size() == pixels) {
            canvas = _background.copy();
        } else {
            canvas = QImage(pixels, QImage::Format_RGB32);
            canvas.fill(Qt::black);
        }
    }
    canvas.setDevicePixelRatio(ratio);
    if (!_image.isNull()) {
        const QSize logical = (QSizeF(_image.size()) / _image.devicePixelRatio()).toSize();
        QPainter painter(&canvas);
        painter.drawImage(
            QPoint((width() - logical.width()) / 2, (height() - logical.height()) / 2), _image);
    }
    return canvas;
}

void XEmbedTrayWindow::_readBackground()
{
    _background = QImage();
    xcb_connection_t* c = X11SystemTray::connection();
    if (!c || !handle() || !isExposed())
        return;
    const auto window = xcb_window_t(winId());
    const QSize pixels = (QSizeF(size()) * devicePixelRatio()).toSize();
    // The window's background is ParentRelative: clearing it shows the tray beneath.
    xcb_clear_area(c, false, window, 0, 0, 0, 0);
    struct FreeDeleter
    {
        void operator()(void* p) const { std::free(p); }
    };
    const std::unique_ptr<xcb_get_image_reply_t, FreeDeleter> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, std::uint16_t(pixels.width()),
                      std::uint16_t(pixels.height()), ~0u),
        nullptr));
    if (!reply || (reply->depth != 24 && reply->depth != 32) ||
        xcb_get_image_data_length(reply.get()) < pixels.width() * pixels.height() * 4)
        return;
    QImage read(xcb_get_image_data(reply.get()), pixels.width(), pixels.height(),
                pixels.width() * 4, QImage::Format_RGB32);
    _background = read.copy();
    // The server leaves the unused top byte at 0; the format wants it opaque.
    for (int y = 0; y < _background.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(_background.scanLine(y));
        for (int x = 0; x < _background.width(); ++x)
            line[x] |= 0xff000000u;
    }
}

bool XEmbedTrayWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Enter)
        emit pointerEntered();
    else if (event->type() == QEvent::Leave)
        emit pointerLeft();
    return QRasterWindow::event(event);
}

void XEmbedTrayWindow::paintEvent(QPaintEvent*)
{
    // An exposure may come from a tray that moved us or painted anew beneath us.
    if (!_alpha)
        _readBackground();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), _picture());
}

void XEmbedTrayWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton)
        emit primaryClicked(global);
    else if (event->button() == Qt::RightButton)
        emit secondaryClicked(global);
}

void XEmbedTrayWindow::resizeEvent(QResizeEvent*)
{
    _background = QImage();
    emit resized();
}

} // namespace velmora
