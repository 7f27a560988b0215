#pragma once

#include "ZRTimeGlyphCache.h"

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// The pill's one-line text cut into cells that can be shown as patches (see
// StatusItem::keepPatch): each cell spans the pill's opaque rows and a run of characters
// whose ink no other character's ink reaches. Characters whose ink shares a column (an
// antialiased edge, tight digits) stay together in one cell. A cell's pixels follow from
// the ground and its key alone, so a patch kept for one key fits wherever that key shows.
class ZRPillTextCells
{
public:
    struct Cell
    {
        QRect rect;
        QString key; // the columns, and each character with its pen column in them
        bool operator==(const Cell&) const = default;
    };

    // Rows [top, bottom) and columns [left, right) are the part of the pill that is
    // opaque from edge to edge. Nothing when a character has no ink (a blank), reaches
    // outside those rows, or the text does not lie between those columns.
    static std::optional<QList<Cell>> cut(const QString& text,
                                          const QList<ZRTimeGlyphCache::Placement>& placements,
                                          int top, int bottom, int left, int right);

    // Whether cells `after` cover every column `before` covered (both tile their text's
    // span), so that patching the changed cells leaves nothing of the old text behind.
    static bool covers(const QList<Cell>& after, const QList<Cell>& before);
};
