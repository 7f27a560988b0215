#include "XEmbedTrayWindow.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>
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
    update();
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
