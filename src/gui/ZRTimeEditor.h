#pragma once

#include <QWidget>

#include <cstdint>

class QTimer;

// Edits a time as hours, minutes and seconds in the timer's well. One field is
// highlighted; the left and right arrows move between the fields (wrapping), the up and
// down arrows change the time by the field's unit (down stops at zero), and two digits
// typed within a second fill the field and move on to the next. Minutes and seconds take
// no tens digit above 5.
class ZRTimeEditor : public QWidget
{
    Q_OBJECT
public:
    enum Part { Hours = 0, Minutes = 1, Seconds = 2 };

    explicit ZRTimeEditor(QWidget* parent = nullptr);

    // The active field and the typing state stay as they are.
    void setTime(std::uint64_t seconds);
    std::uint64_t time() const { return _time; }

    int activePart() const { return _activePart; }
    void setActivePart(int part);
    // One digit of the active field has been typed and the next completes it.
    bool isTypingInTheRightSide() const { return _typingInTheRightSide; }

    // The field's rectangle in the editor's coordinates; any number past the seconds
    // gives the seconds' rectangle.
    QRectF rectForPart(int part) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How long a first digit waits for its second.
    static constexpr int typingPauseMilliseconds = 1000;

public slots:
    void resetCursor();

signals:
    void timeChanged(std::uint64_t seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _typeDigit(int digit);
    void _step(bool up);
    void _changeTime(std::uint64_t seconds);

    int _activePart = Seconds;
    std::uint64_t _time = 0;
    bool _typingInTheRightSide = false;
    QTimer* resettingTimer = nullptr;
};
