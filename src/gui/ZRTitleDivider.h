#pragma once

#include <QWidget>

// A two-line divider, dark over light, two pixels high. In the main window (titled
// "Velmora") the lines are stronger, to stand out against its darker panel.
class ZRTitleDivider : public QWidget
{
    Q_OBJECT
public:
    explicit ZRTitleDivider(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {10, 2}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
