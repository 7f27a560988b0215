#pragma once

#include <QChar>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QString>

class QPainter;

// The pictures of the few characters a time text is made of ("0"-"9", ":", "-"), drawn
// once per font size, device pixel ratio and colour, and from then on only copied: the
// pill is redrawn every second all day, and laying out and rasterising its text anew
// each time was most of what a tick cost. Characters are placed by their advances,
// without kerning, which time texts do not need. The font follows the application's.
class ZRTimeGlyphCache
{
public:
    // The width of the text at the given pixel size, in logical pixels.
    qreal horizontalAdvance(const QString& text, int pixelSize);
    // How far the digits reach above the baseline, for placing them by what shows.
    qreal capHeight(int pixelSize);
    // Draws the text with its baseline starting at origin, in the painter's pen colour,
    // at the resolution of the painter's device.
    void drawText(QPainter& painter, const QPointF& origin, const QString& text, int pixelSize);

    // Where drawText puts each character of the text from origin, in device pixels at the
    // ratio: the pen's column and the box its ink covers (empty for a blank), and a last
    // entry for the pen after the text.
    struct Placement
    {
        int pen = 0;
        QRect ink;
    };
    QList<Placement> placements(const QPointF& origin, const QString& text, int pixelSize,
                                qreal ratio);

private:
    struct Glyph
    {
        QImage image;   // the character on transparent ground, at the device's resolution
        QPointF offset; // from the pen position on the baseline to the image's top left
        QRect ink;      // the image's pixels with any ink
    };
    struct Size
    {
        qreal capHeight = 0;
        QHash<QChar, qreal> advances;
        QHash<quint64, Glyph> glyphs; // by device pixel ratio and character
    };

    Size& _size(int pixelSize);
    QFont _fontOfSize(int pixelSize) const;
    qreal _advance(Size& size, int pixelSize, QChar character);
    const Glyph& _glyph(Size& size, int pixelSize, QChar character, qreal ratio);

    QFont _applicationFont;
    QRgb _colour = 0;
    QHash<int, Size> _sizes;
};
