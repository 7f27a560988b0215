#pragma once

#include <QPointer>
#include <QWidget>

// A container that shows one view at a time, filling it. Switching takes the previous
// view out without deleting it (its owner keeps it for later use) and puts the new one
// in; the container's size hint follows the view it holds.
class ZRSwitchableView : public QWidget
{
    Q_OBJECT
public:
    explicit ZRSwitchableView(QWidget* parent = nullptr);
    ~ZRSwitchableView() override;

    QWidget* contentView() const { return _contentView; }
    // nullptr empties the container. The previous view is hidden and handed back to no
    // parent; it is not deleted.
    void setContentView(QWidget* view);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void contentViewChanged(QWidget* view);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointer<QWidget> _contentView;
};
