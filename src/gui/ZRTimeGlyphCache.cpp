/*
 * Draws short texts by copying cached character images, and measures them from the same cache.
 * Each public call goes through _size(), which finds or makes the entry for a pixel size;
 * _advance() and _glyph() then fill that entry's hashes as characters first turn up. drawText()
 * and placements() move the pen by the same advances, so their positions agree. A changed
 * application font drops the whole cache, while a changed pen colour in drawText() drops only the
 * images.
 */
#include "ZRTimeGlyphCache.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal glyphPadding = 1.0; // room for antialiasing and overhang

// The ratio in thousandths sits above the character's 16 bits, so the two cannot overlap: ratio
// 1.25 and "0" (48) give 1250 * 65536 + 48 = 81920048. Ratios that round to the same thousandth
// share an image.
quint64 glyphKey(qreal ratio, QChar character)
{
    return (quint64(std::lround(ratio * 1000)) << 16) | character.unicode();
}

} // namespace

qreal ZRTimeGlyphCache::horizontalAdvance(const QString& text, int pixelSize)
{
    Size& size = _size(pixelSize);
    qreal width = 0;
    for (const QChar character : text)
        width += _advance(size, pixelSize, character);
    return width;
}

qreal ZRTimeGlyphCache::capHeight(int pixelSize)
{
    return _size(pixelSize).capHeight;
}

void ZRTimeGlyphCache::drawText(QPainter& painter, const QPointF& origin, const QString& text,
                                int pixelSize)
{
    const QRgb colour = painter.pen().color().rgba();
    // _glyph() paints in _colour, so this has to come before the loop. Advances do not depend on
    // the colour and stay.
    if (colour != _colour) {
        _colour = colour;
        for (Size& size : _sizes)
            size.glyphs.clear();
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    Size& size = _size(pixelSize);
    qreal x = origin.x();
    for (const QChar character : text) {
        const Glyph& glyph = _glyph(size, pixelSize, character, ratio);
        // On whole device pixels: the copy stays as crisp as the picture.
        const QPointF topLeft(std::round((x + glyph.offset.x()) * ratio) / ratio,
                              std::round((origin.y() + glyph.offset.y()) * ratio) / ratio);
        painter.drawImage(topLeft, glyph.image);
        x += _advance(size, pixelSize, character);
    }
}

QList<ZRTimeGlyphCache::Placement>
ZRTimeGlyphCache::placements(const QPointF& origin, const QString& text, int pixelSize, qreal ratio)
{
    Size& size = _size(pixelSize);
    QList<Placement> result;
    result.reserve(text.size() + 1);
    qreal x = origin.x();
    for (const QChar character : text) {
        const Glyph& glyph = _glyph(size, pixelSize, character, ratio);
        // As drawText places the image.
        const QPoint topLeft(int(std::lround((x + glyph.offset.x()) * ratio)),
                             int(std::lround((origin.y() + glyph.offset.y()) * ratio)));
        result.append({int(std::lround(x * ratio)), glyph.ink.translated(topLeft)});
        x += _advance(size, pixelSize, character);
    }
    result.append({int(std::lround(x * ratio)), QRect()});
    return result;
}

// The reference points into _sizes and is good until the next call here, which may insert or
// clear. _advance() and _glyph() leave _sizes alone, so callers can hold it through a whole text.
ZRTimeGlyphCache::Size& ZRTimeGlyphCache::_size(int pixelSize)
{
    // A new application font (the desktop's settings changed) makes every picture stale.
    const QFont applicationFont = QGuiApplication::font();
    if (applicationFont != _applicationFont) {
        _applicationFont = applicationFont;
        _sizes.clear();
    }
    auto found = _sizes.find(pixelSize);
    if (found == _sizes.end()) {
        found = _sizes.insert(pixelSize, Size());
        found->capHeight = QFontMetricsF(_fontOfSize(pixelSize)).capHeight();
    }
    return *found;
}

QFont ZRTimeGlyphCache::_fontOfSize(int pixelSize) const
{
    QFont font = _applicationFont;
    font.setPixelSize(pixelSize);
    return font;
}

qreal ZRTimeGlyphCache::_advance(Size& size, int pixelSize, QChar character)
{
    auto found = size.advances.constFind(character);
    if (found != size.advances.constEnd())
        return *found;
    const qreal advance = QFontMetricsF(_fontOfSize(pixelSize)).horizontalAdvance(character);
    size.advances.insert(character, advance);
    return advance;
}

const ZRTimeGlyphCache::Glyph& ZRTimeGlyphCache::_glyph(Size& size, int pixelSize, QChar character,
                                                        qreal ratio)
{
    const quint64 key = glyphKey(ratio, character);
    auto found = size.glyphs.constFind(key);
    if (found != size.glyphs.constEnd())
        return *found;

    const QFont font = _fontOfSize(pixelSize);
    const QRectF bounds = QFontMetricsF(font).boundingRect(character).adjusted(
        -glyphPadding, -glyphPadding, glyphPadding, glyphPadding);
    Glyph glyph;
    // Widened outwards to whole logical pixels: a box from -0.6 to 12.3 starts at -1 and is 14
    // wide, which makes 21 device pixels at ratio 1.5.
    glyph.offset = QPointF(std::floor(bounds.left()), std::floor(bounds.top()));
    const QSizeF logical(std::ceil(bounds.right()) - glyph.offset.x(),
                         std::ceil(bounds.bottom()) - glyph.offset.y());
    glyph.image = QImage((logical * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    glyph.image.setDevicePixelRatio(ratio);
    glyph.image.fill(Qt::transparent);
    QPainter painter(&glyph.image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(_colour));
    // Moves the baseline into the image: with an offset of (-1, -30) the character is drawn at (1,
    // 30).
    painter.drawText(-glyph.offset, QString(character));
    // Painting has to end before the pixels are read and the image is copied into the hash.
    painter.end();
    for (int y = 0; y < glyph.image.height(); ++y) {
        for (int x = 0; x < glyph.image.width(); ++x) {
            if (qAlpha(glyph.image.pixel(x, y)))
                glyph.ink |= QRect(x, y, 1, 1);
        }
    }
    // A later insertion may move the stored glyph, so both callers finish with one reference
    // before asking for the next.
    return *size.glyphs.insert(key, glyph);
}
