#pragma once

#include "ZRVein.h"

#include <QRect>
#include <QWidget>

#include <optional>

// The timer window's well: the running time large, with a play button at the left that
// starts and stops the clock directly (as the global shortcut does: no project check,
// nothing written to the project). A vein of the clock; it also redraws when the clock
// starts or stops. With the keyboard focus, Space presses the play button.
class ZRTimeView : public QWidget, public ZRVein
{
    Q_OBJECT
public:
    explicit ZRTimeView(QWidget* parent = nullptr);

    void heartbeat(const std::optional<QString>& timeText) override;
    std::optional<QString> time() const { return _time; }

    // The play button's rectangle in the view's coordinates.
    QRectF playButtonFrame() const;
    // Drawn pressed: a press that began on the button is on it now.
    bool isPlayButtonPressed() const { return _mouseDownInPlayButtonFrame; }

    // What the play button does: starts the clock when it is stopped, stops it when it
    // runs.
    void togglePlay();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // What a tick from one time text to the next draws again.
    QRect _changedBand(const std::optional<QString>& before,
                       const std::optional<QString>& after) const;

    std::optional<QString> _time;
    bool _mouseDownOriginatedInPlayButtonFrame = false;
    bool _mouseDownInPlayButtonFrame = false;
};
