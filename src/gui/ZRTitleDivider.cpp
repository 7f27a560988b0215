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
    const QColor dark = QColor::fromRgbF(0.0f, 0.0f, 0.0f, mainWindow ? 0.4f : 0.15f);
    const QColor light = mainWindow ? QColor::fromRgbF(0.8f, 0.8f, 0.8f, 0.4f)
                                    : QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 1), dark);
    painter.fillRect(QRectF(0, 1, width(), 1), light);
}
