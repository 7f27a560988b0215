/*
 * Paints a groove two pixels high, a dark row above a light one, across the full width. The tones
 * are chosen afresh on each paint from the window's title and the palette, so a change of either
 * shows at the next repaint.
 */
#include "ZRTitleDivider.h"

#include <QPainter>

ZRTitleDivider::ZRTitleDivider(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(2);
}

void ZRTitleDivider::paintEvent(QPaintEvent*)
{
    const bool mainWindow = window()->windowTitle() == QLatin1String("Velmora");
    QColor dark = QColor::fromRgbF(0.0f, 0.0f, 0.0f, mainWindow ? 0.4f : 0.15f);
    QColor light = mainWindow ? QColor::fromRgbF(0.8f, 0.8f, 0.8f, 0.4f)
                              : QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
    // On a dark desktop a white line would glare: the groove keeps its shape in quieter
    // tones.
    if (palette().color(QPalette::Window).lightness() < 128) {
        // Overrides both tones chosen above, whichever window this is in.
        dark = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.5f);
        light = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.08f);
    }
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 1), dark);
    painter.fillRect(QRectF(0, 1, width(), 1), light);
}
