#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdlib>

// Reading a rendered pill back: where its light text lies, and what colour a pixel has.
struct Ink
{
    QRect box; // bounding box of the light pixels, empty when there are none
    int count = 0;
};

// Light (text) pixels: every channel at least 150, fully covered.
inline Ink lightInk(const QImage& image, const QRect& within)
{
    Ink ink;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor c = QColor::fromRgba(argb.pixel(x, y));
            if (c.alpha() == 255 && c.red() >= 150 && c.green() >= 150 && c.blue() >= 150) {
                ink.box = ink.box.isNull() ? QRect(x, y, 1, 1) : ink.box.united(QRect(x, y, 1, 1));
                ++ink.count;
            }
        }
    }
    return ink;
}

// Whether a screenshot shows the whole 01:23:45 on one line in the pill at that place:
// ink inside the round corners, wide enough for all eight characters, in digits at
// least this high.
inline bool showsTheWholeTime(const QImage& shot, const QRect& pill, int digitHeight)
{
    const Ink ink = lightInk(shot, pill.adjusted(1, 1, -1, -1));
    return ink.count > 40 && ink.box.width() >= 45 && ink.box.height() >= digitHeight;
}

inline QColor pixelAt(const QImage& image, int x, int y)
{
    return QColor::fromRgba(image.convertToFormat(QImage::Format_ARGB32).pixel(x, y));
}

// A picture as a host shows it: composited over the panel's background colour.
inline QImage overBackground(const QImage& picture, const QColor& background)
{
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.setDevicePixelRatio(picture.devicePixelRatio());
    shown.fill(background);
    QPainter painter(&shown);
    painter.drawImage(QPoint(0, 0), picture);
    return shown;
}

// How many pixels differ by more than the tolerance in any channel; a size mismatch
// counts every pixel.
inline int differingPixels(const QImage& a, const QImage& b, int tolerance = 2)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            differing += std::abs(qRed(p) - qRed(q)) > tolerance ||
                         std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                         std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    }
    return differing;
}

// Pixels of the running mark's bright red.
inline int redPixels(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            red += qRed(p) >= 200 && qGreen(p) <= 70 && qBlue(p) <= 70;
        }
    }
    return red;
}
