/*
 * Tints just the exposed rectangle with 5 % black, so the parent's background shows through.
 */
#include "ZRDarkerBackground.h"

#include <QPaintEvent>
#include <QPainter>

ZRDarkerBackground::ZRDarkerBackground(QWidget* parent) : QWidget(parent) {}

void ZRDarkerBackground::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.05f));
}
