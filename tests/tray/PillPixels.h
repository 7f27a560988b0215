#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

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

inline QColor pixelAt(const QImage& image, int x, int y)
{
    return QColor::fromRgba(image.convertToFormat(QImage::Format_ARGB32).pixel(x, y));
}
