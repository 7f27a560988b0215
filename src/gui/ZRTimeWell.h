#pragma once

#include <QFont>
#include <QRectF>

class QFontMetricsF;
class QPainter;

// The recessed well the timer window and the time editor draw the time in, and the
// measures they share. Positions are given as the designs give them, from the bottom
// edge up; bottomToTop() turns them into the widget's top-down coordinates.
class ZRTimeWell
{
public:
    static constexpr qreal height = 67.0;
    static constexpr qreal cornerRadius = 6.0;
    static constexpr qreal timeFontSize = 45.0;

    static QFont timeFont();

    // What both draw first: the well, the clip to its corners, then the time's font and
    // black ink set on the painter. Answers the font's metrics.
    static QFontMetricsF beginDrawing(QPainter& painter, const QRectF& bounds);

    // The well across the bounds (the three-part image).
    static void drawWell(QPainter& painter, const QRectF& bounds);
    // Later drawing stays inside the well's rounded corners.
    static void clipToWell(QPainter& painter, const QRectF& bounds);
    // The white sheen over the upper half, drawn last.
    static void drawGloss(QPainter& painter, const QRectF& bounds);

    // A rectangle given by its bottom edge's distance from the bounds' bottom.
    static QRectF bottomToTop(const QRectF& bounds, qreal x, qreal y, qreal width, qreal height);
    // The baseline of text whose line (descent included) sits `bottom` above the
    // bounds' bottom edge.
    static qreal baselineForBottom(const QRectF& bounds, qreal bottom,
                                   const QFontMetricsF& metrics);
};
