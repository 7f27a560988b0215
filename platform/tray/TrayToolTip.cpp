/*
 * Shows a small frameless text window beside a tray icon. pointerEntered stores the icon's
 * rectangle and starts a one-shot timer; when that fires, _open places and shows the window, and
 * pointerLeft ends either stage. _contentSize and paintEvent must agree on fonts and padding, or
 * the text no longer fits its window.
 */
#include "TrayToolTip.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <algorithm>

namespace velmora {

namespace {

constexpr int openDelayMs = 500; // as the desktop's own tool tips wait
constexpr int paddingX = 6;
constexpr int paddingY = 4;
constexpr int gapToIcon = 4;

QFont titleFont()
{
    QFont font = QGuiApplication::font();
    font.setBold(true);
    return font;
}

} // namespace

TrayToolTip::TrayToolTip()
{
    setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setTitle(QStringLiteral("Velmora"));
    _delay.setSingleShot(true);
    _delay.setInterval(openDelayMs);
    connect(&_delay, &QTimer::timeout, this, &TrayToolTip::_open);
}

void TrayToolTip::setText(const QString& title, const QString& description)
{
    if (title == _title && description == _description)
        return;
    _title = title;
    _description = description;
    // A hidden tip needs nothing more, as _open measures the current text when it runs.
    if (isVisible()) {
        _place();
        update();
    }
}

void TrayToolTip::pointerEntered(const QRect& anchor)
{
    _anchor = anchor;
    // Entering again during the wait restarts the full delay; a tip already shown stays where it
    // is until it is next placed.
    if (!isVisible())
        _delay.start();
}

void TrayToolTip::pointerLeft()
{
    // Without this, a pointer that leaves within the delay would still get a tip afterwards.
    _delay.stop();
    hide();
}

void TrayToolTip::_open()
{
    if (_title.isEmpty() && _description.isEmpty())
        return;
    _place();
    show();
}

QSize TrayToolTip::_contentSize() const
{
    const QFontMetrics title(titleFont());
    const QFontMetrics body(QGuiApplication::font());
    const int width =
        std::max(title.horizontalAdvance(_title), body.horizontalAdvance(_description));
    // The title's line is counted even when the title is empty, which matches paintEvent, where
    // the description sits below it in any case.
    const int height = title.height() + (_description.isEmpty() ? 0 : body.height());
    return {width + 2 * paddingX, height + 2 * paddingY};
}

void TrayToolTip::_place()
{
    const QSize size = _contentSize();
    const QScreen* screen = QGuiApplication::screenAt(_anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(QPoint(0, 0), size);
    // Under an icon in the upper half of the screen (a panel at the top), else above it.
    const int y = _anchor.center().y() < area.center().y()
                      ? _anchor.bottom() + 1 + gapToIcon
                      : _anchor.top() - gapToIcon - size.height();
    // Centred on the icon, then kept on the screen: for a 200 pixel tip, an icon centre at 1900
    // and a screen from 0 to 1919, x would be 1800 and becomes 1720. The inner max covers a tip
    // wider than the screen, where std::clamp would otherwise get an upper bound below the lower
    // one.
    const int x = std::clamp(_anchor.center().x() - size.width() / 2, area.left(),
                             std::max(area.left(), area.right() + 1 - size.width()));
    setGeometry(QRect(QPoint(x, y), size));
}

void TrayToolTip::paintEvent(QPaintEvent*)
{
    const QPalette palette = QGuiApplication::palette();
    QPainter painter(this);
    const QRect frame(QPoint(0, 0), size());
    painter.fillRect(frame, palette.color(QPalette::ToolTipBase));
    QColor border = palette.color(QPalette::ToolTipText);
    border.setAlphaF(0.35f);
    painter.setPen(border);
    // A one pixel outline reaches one pixel past the rectangle's size, so it is shrunk to keep the
    // right and bottom edges inside the window.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));

    painter.setPen(palette.color(QPalette::ToolTipText));
    const QFontMetrics title(titleFont());
    painter.setFont(titleFont());
    // drawText takes the baseline at this point, hence the ascent on top of the padding.
    painter.drawText(QPoint(paddingX, paddingY + title.ascent()), _title);
    painter.setFont(QGuiApplication::font());
    painter.drawText(
        QPoint(paddingX, paddingY + title.height() + QFontMetrics(painter.font()).ascent()),
        _description);
}

} // namespace velmora
