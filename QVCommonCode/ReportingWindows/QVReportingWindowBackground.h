#pragma once

#include <QWidget>

// The feedback window's background: a dark top line over two light bands, a blue-grey
// gradient and a dark bottom line. Rows count from the top.
class QVReportingWindowBackground : public QWidget
{
    Q_OBJECT
public:
    explicit QVReportingWindowBackground(QWidget* parent = nullptr);

    bool isFlipped() const { return true; }

    // Draws into any painter, clipped to the area to redraw.
    static void drawBackground(QPainter& painter, const QRect& bounds, const QRect& dirty);

protected:
    void paintEvent(QPaintEvent* event) override;
};
