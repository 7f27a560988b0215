#include "ZRPillForm.h"

#include "ZRTimeGlyphCache.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr qreal clearance = 1.0; // between the text and the pill's edges
// Below these sizes digits stop being readable at a glance; a smaller form is better.
constexpr int smallestLineSize = 8;
constexpr int smallestStackedSize = 6;

QRectF centredIn(const QSize& slot, const QSizeF& size)
{
    return {(slot.width() - size.width()) / 2, (slot.height() - size.height()) / 2, size.width(),
            size.height()};
}

// "01:23:45" loses ":45"; a text without seconds stays as it is.
QString withoutSeconds(const QString& text)
{
    return text.count(QLatin1Char(':')) >= 2 ? text.left(text.lastIndexOf(QLatin1Char(':'))) : text;
}

// The rooms a slot offers: the item the pill asks for (or less), and a square one.
struct Rooms
{
    QRectF item;
    QRectF linePill;
    QRectF stackedPill;
};

Rooms roomsOf(const QSize& slot, const QSize& preferred, const ZRPillLayout& layout)
{
    Rooms rooms;
    rooms.item = centredIn(slot, QSizeF(std::min(slot.width(), preferred.width()),
                                        std::min(slot.height(), preferred.height())));
    rooms.linePill =
        rooms.item.adjusted(layout.insetX, layout.insetY, -layout.insetX, -layout.insetY);
    // As high as the slot is wide: a square in a square slot, not a tower in a vertical
    // panel's.
    const QRectF square = centredIn(
        slot, QSizeF(std::min(slot.width(), preferred.width()),
                     std::min(slot.height(), std::max(preferred.height(), slot.width()))));
    rooms.stackedPill = square.adjusted(layout.stackedInset, layout.stackedInset,
                                        -layout.stackedInset, -layout.stackedInset);
    return rooms;
}

std::optional<ZRPillForm> oneLine(const Rooms& rooms, const ZRPillLayout& layout,
                                  ZRPillForm::Shape shape, const QString& text, int size,
                                  ZRTimeGlyphCache& glyphs)
{
    const QRectF& pill = rooms.linePill;
    const qreal advance = glyphs.horizontalAdvance(text, size);
    const qreal cap = glyphs.capHeight(size);
    const qreal mark = ZRPillForm::runningMark(pill).height();
    // Centred on the pill's middle, so the mark's room is kept above the text as well.
    if (advance > pill.width() - 2 * clearance || cap > pill.height() - 2 * clearance - 2 * mark)
        return std::nullopt;
    // Centred in the item and nudged by the layout, but never past the pill's edges.
    const qreal x = std::clamp(rooms.item.center().x() - advance / 2 + layout.textOffsetX,
                               pill.left() + clearance, pill.right() - clearance - advance);
    const qreal baseline = std::floor(pill.center().y() + cap / 2);
    return ZRPillForm{shape, pill, size, {text}, {QPointF(x, baseline)}};
}

std::optional<ZRPillForm> stacked(const QRectF& pill, const QString& text, int size,
                                  ZRTimeGlyphCache& glyphs, bool mustFit)
{
    const QStringList lines{text.section(QLatin1Char(':'), 0, 0),
                            text.section(QLatin1Char(':'), 1, 1)};
    const qreal cap = glyphs.capHeight(size);
    const qreal gap = size >= 12 ? 2.0 : 1.0;
    const qreal mark = ZRPillForm::runningMark(pill).height();
    // The mark keeps the minutes off the pill's bottom edge.
    const qreal top = pill.top() + clearance;
    const qreal room = pill.height() - clearance - mark;
    const qreal advances[2] = {glyphs.horizontalAdvance(lines[0], size),
                               glyphs.horizontalAdvance(lines[1], size)};
    if (mustFit &&
        (std::max(advances[0], advances[1]) > pill.width() - 2 * clearance || 2 * cap + gap > room))
        return std::nullopt;
    const qreal blockTop = top + (room - 2 * cap - gap) / 2;
    ZRPillForm form{ZRPillForm::Shape::Stacked, pill, size, lines, {}};
    for (int i = 0; i < 2; ++i) {
        form.origins.append(QPointF(pill.center().x() - advances[i] / 2,
                                    std::round(blockTop + cap + i * (cap + gap))));
    }
    return form;
}

std::optional<ZRPillForm> inRooms(const Rooms& rooms, const ZRPillLayout& layout,
                                  ZRPillForm::Shape shape, int size, const QString& text,
                                  ZRTimeGlyphCache& glyphs)
{
    switch (shape) {
    case ZRPillForm::Shape::Line:
        return oneLine(rooms, layout, shape, text, size, glyphs);
    case ZRPillForm::Shape::LineWithoutSeconds:
        return oneLine(rooms, layout, shape, withoutSeconds(text), size, glyphs);
    case ZRPillForm::Shape::Stacked:
        return stacked(rooms.stackedPill, text, size, glyphs, true);
    }
    return std::nullopt;
}

} // namespace

QRectF ZRPillForm::runningMark(const QRectF& pill)
{
    const qreal height = pill.height() >= 12 ? 2.0 : 1.0;
    return {pill.left(), pill.bottom() - height, pill.width(), height};
}

std::optional<ZRPillForm> ZRPillForm::inShape(Shape shape, int fontSize, const QSize& slot,
                                              const QSize& preferred, const ZRPillLayout& layout,
                                              const QString& text, ZRTimeGlyphCache& glyphs)
{
    return inRooms(roomsOf(slot, preferred, layout), layout, shape, fontSize, text, glyphs);
}

ZRPillForm ZRPillForm::fit(const QSize& slot, const QSize& preferred, const ZRPillLayout& layout,
                           const QString& text, ZRTimeGlyphCache& glyphs)
{
    const Rooms rooms = roomsOf(slot, preferred, layout);
    // The slot the pill asked for takes the layout as it is.
    if (const auto form = oneLine(rooms, layout, Shape::Line, text, layout.fontSize, glyphs))
        return *form;

    // Otherwise the largest type wins, the whole time counting 3 pixels larger and the
    // time without seconds 1 larger than it is: seconds go only for clearly larger digits.
    struct Candidate
    {
        Shape shape;
        int largest;
        int smallest;
        int bonus;
    };
    const Candidate candidates[] = {
        {Shape::Line, layout.fontSize, smallestLineSize, 3},
        {Shape::LineWithoutSeconds, layout.fontSize, smallestLineSize, 1},
        {Shape::Stacked, 2 * layout.fontSize, smallestStackedSize, 0},
    };
    std::optional<ZRPillForm> best;
    int bestScore = 0;
    for (const Candidate& candidate : candidates) {
        if (candidate.shape == Shape::LineWithoutSeconds && withoutSeconds(text) == text)
            continue;
        for (int size = candidate.largest; size >= candidate.smallest; --size) {
            const auto form = inRooms(rooms, layout, candidate.shape, size, text, glyphs);
            if (!form)
                continue;
            if (!best || size + candidate.bonus > bestScore) {
                best = form;
                bestScore = size + candidate.bonus;
            }
            break;
        }
    }
    // A slot too small for anything readable: the smallest type, kept inside the pill.
    return best ? *best : *stacked(rooms.stackedPill, text, smallestStackedSize, glyphs, false);
}
