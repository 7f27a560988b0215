#include "XEmbedTrayWindow.h"

#include "X11SystemTray.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace velmora {

namespace {

// One byte per pixel, set where the pixel is at least half opaque: cheap to make and to
// compare, unlike a region or a one-bit image.
QByteArray opaquePixels(const QImage& premultiplied)
{
    QByteArray opaque(premultiplied.width() * premultiplied.height(), '\0');
    char* out = opaque.data();
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x)
            *out++ = qAlpha(line[x]) >= 128 ? 1 : 0;
    }
    return opaque;
}

} // namespace

XEmbedTrayWindow::XEmbedTrayWindow(const QSize& logicalSize)
{
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setTitle(QStringLiteral("Velmora"));
    setMinimumSize(logicalSize); // goes out as WM_NORMAL_HINTS: trays size icons from it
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
    if (best == _image && best.devicePixelRatio() == _image.devicePixelRatio())
        return false;
    _image = best;
    const QSize logical = (QSizeF(_image.size()) / _image.devicePixelRatio()).toSize();
    if (!_image.isNull() && logical != minimumSize()) {
        setMinimumSize(logical);
        if (width() < logical.width() || height() < logical.height())
            resize(logical.expandedTo(size()));
    }
    _updateMask();
    if (!_putImage())
        update();
    return true;
}

XEmbedTrayWindow::~XEmbedTrayWindow()
{
    if (_graphicsContext && X11SystemTray::connection())
        xcb_free_gc(X11SystemTray::connection(), _graphicsContext);
}

bool XEmbedTrayWindow::_putImage()
{
    xcb_connection_t* c = X11SystemTray::connection();
    if (!c || !isExposed() || _image.isNull() || !handle())
        return false;
    const auto window = xcb_window_t(winId());
    if (!_depth) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        _depth = geometry ? geometry->depth : 0;
        free(geometry);
        // 32-bit pixels in our byte order, which is how the image holds them.
        const bool lsbHost = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
        const bool lsbServer = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        if ((_depth != 24 && _depth != 32) || lsbHost != lsbServer)
            _depth = 1; // asked, and not usable
    }
    if (_depth == 1)
        return false;
    if (!_graphicsContext) {
        _graphicsContext = xcb_generate_id(c);
        xcb_create_gc(c, _graphicsContext, window, 0, nullptr);
    }
    // What a repaint would leave there: the pill over black, which the shape hides where
    // the pill does not reach. Premultiplied pixels over black are those same bytes.
    const QImage pixels = _image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPoint origin = _imageOrigin() * devicePixelRatio();
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, _graphicsContext,
                  std::uint16_t(pixels.width()), std::uint16_t(pixels.height()),
                  std::int16_t(origin.x()), std::int16_t(origin.y()), 0, _depth,
                  std::uint32_t(pixels.sizeInBytes()), pixels.constBits());
    xcb_flush(c);
    return true;
}

void XEmbedTrayWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!_image.isNull())
        painter.drawImage(_imageOrigin(), _image);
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
    _updateMask();
}

QPoint XEmbedTrayWindow::_imageOrigin() const
{
    if (_image.isNull())
        return {};
    const QSize logical = (QSizeF(_image.size()) / _image.devicePixelRatio()).toSize();
    return {(width() - logical.width()) / 2, (height() - logical.height()) / 2};
}

void XEmbedTrayWindow::_updateMask()
{
    if (_image.isNull()) {
        _shaped = false;
        setMask(QRegion());
        return;
    }
    // The shape follows the pixels that are at least half opaque, in window coordinates.
    const QSize logical = (QSizeF(_image.size()) / _image.devicePixelRatio()).toSize();
    QImage alpha = _image.size() == logical
                       ? _image
                       : _image.scaled(logical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    alpha = std::move(alpha).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QByteArray opaque = opaquePixels(alpha);
    if (_shaped && opaque == _shapedTo && _imageOrigin() == _shapedAt)
        return;
    _shaped = true;
    _shapedTo = opaque;
    _shapedAt = _imageOrigin();
    alpha.setDevicePixelRatio(1.0);
    QRegion shape(QBitmap::fromImage(alpha.createAlphaMask()));
    shape.translate(_shapedAt);
    setMask(shape);
}

} // namespace velmora
