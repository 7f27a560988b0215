#include "QVReportingWindowBackground.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

namespace {

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                            static_cast<float>(blue));
}

} // namespace

QVReportingWindowBackground::QVReportingWindowBackground(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QVReportingWindowBackground::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawBackground(painter, rect(), event->rect());
}

void QVReportingWindowBackground::drawBackground(QPainter& painter, const QRect& bounds,
                                                 const QRect& dirty)
{
    const int width = bounds.width();
    const int height = bounds.height();
    painter.save();
    painter.setClipRect(dirty);
    const QColor darkLine = rgb(0.251, 0.251, 0.251);
    painter.fillRect(QRect(0, 0, width, 1), darkLine);
    painter.fillRect(QRect(0, 1, width, 1), rgb(0.557, 0.6, 0.647));
    painter.fillRect(QRect(0, 2, width, 1), rgb(0.765, 0.8, 0.831));
    const QRect body(0, 3, width, height - 4);
    if (body.height() > 0) {
        QLinearGradient gradient(0, body.top(), 0, body.bottom() + 1);
        gradient.setColorAt(0, rgb(0.675, 0.722, 0.765));
        gradient.setColorAt(1, rgb(0.518, 0.569, 0.62));
        painter.fillRect(body, gradient);
    }
    painter.fillRect(QRect(0, height - 1, width, 1), darkLine);
    painter.restore();
}
