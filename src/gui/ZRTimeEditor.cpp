/*
 * Draws and edits a time held as a single count of seconds, _time, from which the three fields are
 * computed. Arrow keys and digits reach _changeTime through _step and _typeDigit, and only there
 * is timeChanged emitted; setTime stays silent. Typing has two states: a first digit sets
 * _typingInTheRightSide and starts a timer, and a second digit or resetCursor clears it.
 */
#include "ZRTimeEditor.h"

#include "ZRTimeWell.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <array>
#include <limits>

namespace {

// Seconds per field, indexed by Part, so the order must stay hours, minutes, seconds.
constexpr std::array<std::uint64_t, 3> units{3600, 60, 1};
constexpr std::uint64_t largestTime = std::numeric_limits<std::uint64_t>::max();
constexpr qreal fieldBottom = 6.0;
constexpr qreal fieldHeight = 54.0;
constexpr qreal separatorBottom = 8.0;

int clampedPart(int part)
{
    // Both -1 and 3 give 2, the seconds. This keeps _activePart a valid index into units.
    return part < 0 || part > 2 ? 2 : part;
}

// 3725 seconds give 1, 2 and 5. Hours do not wrap at a day, so 360000 seconds give 100.
std::uint64_t fieldValue(std::uint64_t time, int part)
{
    switch (part) {
    case ZRTimeEditor::Hours:
        return time / 3600;
    case ZRTimeEditor::Minutes:
        return (time / 60) % 60;
    default:
        return time % 60;
    }
}

// "%02i" of a field; hours may take more digits.
QString fieldText(std::uint64_t value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

qreal widthOfTwoDigits(const QFontMetricsF& metrics)
{
    return metrics.horizontalAdvance(QStringLiteral("00"));
}

} // namespace

ZRTimeEditor::ZRTimeEditor(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_InputMethodEnabled, false); // digits arrive as plain key presses
}

void ZRTimeEditor::setTime(std::uint64_t seconds)
{
    _time = seconds;
    update();
}

void ZRTimeEditor::setActivePart(int part)
{
    _activePart = clampedPart(part);
    update();
}

void ZRTimeEditor::resetCursor()
{
    // The timer exists only after a first digit has been typed, so it may still be null.
    if (resettingTimer)
        resettingTimer->stop();
    _typingInTheRightSide = false;
}

QRectF ZRTimeEditor::rectForPart(int part) const
{
    const qreal w = widthOfTwoDigits(QFontMetricsF(ZRTimeWell::timeFont()));
    // With a width of 300 and w = 40 the fields start at 65, 125 and 186, each 48 wide. The digits
    // painted at 70, 130 and 190 thus sit inside with a small margin.
    const qreal half = width() / 2.0;
    qreal x = 0;
    switch (part) {
    case Hours:
        x = half - 2 * w - 5.0;
        break;
    case Minutes:
        x = half - w / 2 - 5.0;
        break;
    default:
        x = half + w - 4.0;
        break;
    }
    x = qreal(float(x));
    return ZRTimeWell::bottomToTop(rect(), x, fieldBottom, w + 8.0, fieldHeight);
}

QSize ZRTimeEditor::sizeHint() const
{
    // The digits span from two widths left of the centre to two widths right of it, hence 4 * w;
    // the rest is room at the sides.
    const qreal w = widthOfTwoDigits(QFontMetricsF(ZRTimeWell::timeFont()));
    return {qCeil(4 * w + 60), int(ZRTimeWell::height)};
}

QSize ZRTimeEditor::minimumSizeHint() const
{
    const qreal w = widthOfTwoDigits(QFontMetricsF(ZRTimeWell::timeFont()));
    return {qCeil(4 * w + 28), int(ZRTimeWell::height)};
}

void ZRTimeEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    const QFontMetricsF metrics = ZRTimeWell::beginDrawing(painter, bounds);

    const QString hours = fieldText(fieldValue(_time, Hours));
    const QString minutes = fieldText(fieldValue(_time, Minutes));
    const QString seconds = fieldText(fieldValue(_time, Seconds));
    const QString separator = QStringLiteral(":");
    const qreal m = metrics.horizontalAdvance(minutes);
    const qreal half = bounds.width() / 2;
    const qreal baseline = ZRTimeWell::baselineForBottom(bounds, fieldBottom, metrics);
    const qreal separatorBaseline = ZRTimeWell::baselineForBottom(bounds, separatorBottom, metrics);

    // Hours end where two digits would, so a third digit grows to the left.
    painter.drawText(QPointF(half - m - metrics.horizontalAdvance(hours), baseline), hours);
    painter.drawText(QPointF(half - m / 2, baseline), minutes);
    painter.drawText(QPointF(half + m, baseline), seconds);
    // Each separator is centred in the gap between its fields, whatever the font.
    const qreal c = metrics.horizontalAdvance(separator);
    // With m = 40 the hours end 40 left of the centre and the minutes start 20 left of it, so the
    // middle of the gap is 30, which is 3 * m / 4.
    painter.drawText(QPointF(half - 3 * m / 4 - c / 2, separatorBaseline), separator);
    painter.drawText(QPointF(half + 3 * m / 4 - c / 2, separatorBaseline), separator);

    ZRTimeWell::drawGloss(painter, bounds);

    const QColor grey = QColor::fromRgbF(0.3f, 0.3f, 0.3f, 1.0f);
    QColor fill = grey;
    fill.setAlphaF(0.4f);
    QPainterPath highlight;
    // The pen is one unit wide and centred on the path, so the inset of a half keeps the outline
    // within the field's rectangle.
    highlight.addRoundedRect(rectForPart(_activePart).adjusted(0.5, 0.5, -0.5, -0.5), 5.0, 5.0);
    painter.fillPath(highlight, fill);
    painter.setPen(QPen(grey, 1.0));
    painter.drawPath(highlight);
}

void ZRTimeEditor::mousePressEvent(QMouseEvent* event)
{
    // A press outside all three rectangles leaves the active field as it is.
    for (const int part : {Hours, Minutes, Seconds}) {
        if (rectForPart(part).contains(event->position())) {
            _activePart = part;
            update();
            break;
        }
    }
    QWidget::mousePressEvent(event);
}

void ZRTimeEditor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // Adding 2 modulo 3 steps back by one without going negative: hours (0) lead to seconds
        // (2).
        _activePart = (_activePart + 2) % 3;
        update();
        return;
    case Qt::Key_Right:
        _activePart = (_activePart + 1) % 3;
        update();
        return;
    case Qt::Key_Up:
        _step(true);
        return;
    case Qt::Key_Down:
        _step(false);
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Only the ASCII digits count: other scripts' digits are not typed times.
    if (text.isEmpty() || text.at(0) < QLatin1Char('0') || text.at(0) > QLatin1Char('9')) {
        QWidget::keyPressEvent(event);
        return;
    }
    _typeDigit(text.at(0).unicode() - '0');
}

void ZRTimeEditor::_step(bool up)
{
    const std::uint64_t unit = units[std::size_t(_activePart)];
    // The limits are compared before the arithmetic, since unsigned values would wrap around. With
    // the minutes active, 3599 goes up to 3659 and so carries into the hours, while 59 goes down
    // to 0.
    if (up)
        _changeTime(_time > largestTime - unit ? largestTime : _time + unit);
    else
        _changeTime(_time < unit ? 0 : _time - unit);
}

void ZRTimeEditor::_typeDigit(int digit)
{
    const int part = _activePart;
    const std::uint64_t unit = units[std::size_t(part)];
    const std::uint64_t oldValue = fieldValue(_time, part);
    const QString field = fieldText(oldValue);
    const bool firstDigit = !_typingInTheRightSide;
    if (firstDigit && digit >= 6 && part != Hours) {
        QApplication::beep();
        return;
    }
    // A first digit replaces the tens and keeps the rest, a second replaces the units: typing 3
    // then 5 over "07" gives "37", then "35".
    const QString typed =
        firstDigit ? QString::number(digit) + field.mid(1) : field.left(1) + QString::number(digit);
    const std::uint64_t newValue = typed.toULongLong();
    // What the other fields contribute, which typing must not alter. For 3725 with the minutes
    // active it is 3605; a first digit 4 turns "02" into "42", and the new time is 3605 + 42 * 60
    // = 6125, or 1:42:05.
    const std::uint64_t rest = _time - oldValue * unit;
    // Dividing the remaining room by the unit tests the limit without computing a product that
    // could itself overflow.
    if (newValue > (largestTime - rest) / unit) {
        QApplication::beep(); // more hours than the clock can count
        return;
    }

    if (firstDigit) {
        _typingInTheRightSide = true;
        if (!resettingTimer) {
            resettingTimer = new QTimer(this);
            resettingTimer->setSingleShot(true);
            resettingTimer->setInterval(typingPauseMilliseconds);
            connect(resettingTimer, &QTimer::timeout, this, &ZRTimeEditor::resetCursor);
        }
        resettingTimer->start(); // a pending pause starts over
    } else {
        // The timer may still be running, which does no harm: its timeout only clears this flag
        // again, and the next first digit restarts it.
        _typingInTheRightSide = false;
        _activePart = (part + 1) % 3;
    }
    // Comes last so that slots on timeChanged already see the new typing state and active field.
    _changeTime(rest + newValue * unit);
}

void ZRTimeEditor::_changeTime(std::uint64_t seconds)
{
    // The repaint is needed even for an equal value, as typing may have moved the highlight; the
    // signal is sent only for a different one.
    const bool changed = seconds != _time;
    _time = seconds;
    update();
    if (changed)
        emit timeChanged(seconds);
}
