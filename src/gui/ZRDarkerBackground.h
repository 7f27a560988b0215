#pragma once

#include <QWidget>

// An area a shade darker than the window behind it, setting a panel apart.
class ZRDarkerBackground : public QWidget
{
    Q_OBJECT
public:
    explicit ZRDarkerBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
