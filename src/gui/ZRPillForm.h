#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class ZRTimeGlyphCache;

// One of the pill's two sizes ("QVTimerSize"), in logical pixels.
struct ZRPillLayout
{
    qreal insetX; // of the pill from the item's bounds
    qreal insetY;
    int fontSize;
    qreal textOffsetX;  // added to the centred text's x
    qreal stackedInset; // of the pill from a square slot
};

// Where the time goes in the room the tray gives: the pill's rectangle, the type's size
// and each line of text. The whole time on one line in the layout's type where the
// slot has room for it (the slot the pill asks for always has); else whichever form
// takes the largest type: the whole time in smaller type, the time without seconds, or
// hours over minutes in a square pill (xfce4-panel's square icons, vertical panels).
// The text is never cut: it keeps clear of the pill's edges and of the running mark
// along the pill's bottom edge, which every form leaves room for.
struct ZRPillForm
{
    enum class Shape { Line, LineWithoutSeconds, Stacked };

    Shape shape = Shape::Line;
    QRectF pill;
    int fontSize = 0;
    QStringList lines;
    QList<QPointF> origins; // where each line's baseline starts

    static ZRPillForm fit(const QSize& slot, const QSize& preferred, const ZRPillLayout& layout,
                          const QString& text, ZRTimeGlyphCache& glyphs);
    // The given shape and type size for a text, or nothing when the text does not fit
    // them: a tick keeps the form chosen for the previous second, as long as it fits.
    static std::optional<ZRPillForm> inShape(Shape shape, int fontSize, const QSize& slot,
                                             const QSize& preferred, const ZRPillLayout& layout,
                                             const QString& text, ZRTimeGlyphCache& glyphs);
    // The band along the pill's bottom edge that shows a running clock.
    static QRectF runningMark(const QRectF& pill);

    bool operator==(const ZRPillForm&) const = default;
};
