#include "ZRPillTextCells.h"

#include <algorithm>

std::optional<QList<ZRPillTextCells::Cell>>
ZRPillTextCells::cut(const QString& text, const QList<ZRTimeGlyphCache::Placement>& placements,
                     int top, int bottom, int left, int right)
{
    const qsizetype count = placements.size() - 1;
    if (count < 1 || count != text.size())
        return std::nullopt;
    for (qsizetype i = 0; i < count; ++i) {
        const QRect& ink = placements.at(i).ink;
        if (ink.isEmpty() || ink.top() < top || ink.bottom() >= bottom)
            return std::nullopt;
    }

    QList<Cell> cells;
    int start = std::min(placements.first().pen, placements.first().ink.left());
    qsizetype first = 0; // the first character of the cell being gathered
    int reach = 0;       // one past the rightmost ink column of that cell so far
    for (qsizetype i = 0; i < count; ++i) {
        if (placements.at(i).ink.left() < start)
            return std::nullopt; // ink reaching back into a cell already closed
        reach = i == first ? placements.at(i).ink.right() + 1
                           : std::max(reach, placements.at(i).ink.right() + 1);
        const bool last = i + 1 == count;
        const int nextInk = last ? reach : placements.at(i + 1).ink.left();
        if (!last && reach > nextInk)
            continue; // the next character's ink reaches into this one's columns
        // The boundary lies between the two inks, as near the next pen as it can.
        const int end = last ? std::max(placements.at(i + 1).pen, reach)
                             : std::clamp(placements.at(i + 1).pen, reach, nextInk);
        Cell cell;
        cell.rect = QRect(start, top, end - start, bottom - top);
        // Raw units, not formatted numbers: this runs every second.
        cell.key.reserve(2 + 2 * (i + 1 - first));
        cell.key += QChar(char16_t(start));
        cell.key += QChar(char16_t(end - start));
        for (qsizetype j = first; j <= i; ++j) {
            cell.key += text.at(j);
            cell.key += QChar(char16_t(placements.at(j).pen - start));
        }
        cells.append(cell);
        start = end;
        first = i + 1;
    }
    if (cells.first().rect.left() < left || cells.last().rect.right() >= right)
        return std::nullopt;
    return cells;
}

bool ZRPillTextCells::covers(const QList<Cell>& after, const QList<Cell>& before)
{
    if (after.isEmpty() || before.isEmpty())
        return false;
    return after.first().rect.left() <= before.first().rect.left() &&
           after.last().rect.right() >= before.last().rect.right();
}
