/*
 * Draws the background, clip and sheen around a time text and supplies the geometry to place it. A
 * caller starts with beginDrawing(), draws its text with the font and pen left on the painter, and
 * ends with drawGloss(), which has to come last to lie over the text.
 */
#include "ZRTimeWell.h"

#include "ZRImageLibrary.h"
#include "ZRTimerFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

QFont ZRTimeWell::timeFont()
{
    // Looked up in the font database once: the timer window draws with it every second.
    static const QFont font = ZRTimerFont::timerFontOfSize(timeFontSize);
    return font;
}

QFontMetricsF ZRTimeWell::beginDrawing(QPainter& painter, const QRectF& bounds)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawWell(painter, bounds);
    // Set after the well is drawn, so the clip limits only what follows.
    clipToWell(painter, bounds);
    const QFont font = timeFont();
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f));
    return QFontMetricsF(font);
}

void ZRTimeWell::drawWell(QPainter& painter, const QRectF& bounds)
{
    ZRImageLibrary::drawThreePartImage(painter, bounds, QStringLiteral("TimeWellLeft"),
                                       QStringLiteral("TimeWellFill"),
                                       QStringLiteral("TimeWellRight"));
}

void ZRTimeWell::clipToWell(QPainter& painter, const QRectF& bounds)
{
    QPainterPath well;
    well.addRoundedRect(bounds, cornerRadius, cornerRadius);
    // Narrows a clip the painter already has instead of replacing it.
    painter.setClipPath(well, Qt::IntersectClip);
}

void ZRTimeWell::drawGloss(QPainter& painter, const QRectF& bounds)
{
    // In bounds 67 high the top edge is 67 - 30 - 35 = 2, so the sheen runs from 2 to 37.
    painter.fillRect(bottomToTop(bounds, 2.0, 30.0, bounds.width() - 4.0, 35.0),
                     QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.3f));
}

QRectF ZRTimeWell::bottomToTop(const QRectF& bounds, qreal x, qreal y, qreal width, qreal height)
{
    return QRectF(bounds.left() + x, bounds.bottom() - y - height, width, height);
}

qreal ZRTimeWell::baselineForBottom(const QRectF& bounds, qreal bottom,
                                    const QFontMetricsF& metrics)
{
    // With a bottom edge at 67, a distance of 6 and a descent of 10, the baseline lies at 51.
    return bounds.bottom() - bottom - metrics.descent();
}
