#include "ZRTimeView.h"

#include "ZRHeartbeat.h"
#include "ZRImageLibrary.h"
#include "ZRNotifier.h"
#include "ZRTimeWell.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {
constexpr qreal playButtonX = 10.0;
constexpr qreal playButtonSide = 21.0;
constexpr qreal textBottom = 6.0;
} // namespace

ZRTimeView::ZRTimeView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus); // first in its window: Space works as soon as it opens
    connect(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::heartbeatChanged, this,
            qOverload<>(&QWidget::update));
    ZRHeartbeat::sharedHeartbeat().addVein(this);
}

void ZRTimeView::heartbeat(const std::optional<QString>& timeText)
{
    if (timeText == _time)
        return; // the same picture: nothing to draw again
    const std::optional<QString> before = std::exchange(_time, timeText);
    update(_changedBand(before, _time));
}

QRect ZRTimeView::_changedBand(const std::optional<QString>& before,
                               const std::optional<QString>& after) const
{
    // The time is centred between the play button and its mirror image; outside that
    // band nothing changes from tick to tick.
    const int side = int(playButtonX + playButtonSide) + 1;
    const QRect band(side, 0, width() - 2 * side, height());
    if (!before || !after || before->size() != after->size())
        return band;
    const QFontMetricsF metrics(ZRTimeWell::timeFont());
    const qreal advance = metrics.horizontalAdvance(*after);
    if (metrics.horizontalAdvance(*before) != advance)
        return band; // the text moved as a whole
    qsizetype first = 0;
    while (first < after->size() && before->at(first) == after->at(first))
        ++first;
    // Most ticks change the last digit or two: only they are drawn again (well, gloss
    // and all, clipped), with room for ink that reaches past a character's advance.
    const qreal left = QRectF(rect()).width() / 2 - advance / 2;
    const qreal from = left + metrics.horizontalAdvance(after->left(first));
    const qreal overhang = metrics.height() / 4;
    return QRectF(QPointF(from - overhang, 0), QPointF(left + advance + overhang, height()))
        .toAlignedRect()
        .intersected(band);
}

QRectF ZRTimeView::playButtonFrame() const
{
    const QRectF bounds = rect();
    return ZRTimeWell::bottomToTop(bounds, playButtonX, bounds.height() / 2 - 13.0, playButtonSide,
                                   playButtonSide);
}

QSize ZRTimeView::sizeHint() const
{
    return {300, int(ZRTimeWell::height)};
}

QSize ZRTimeView::minimumSizeHint() const
{
    // Room for the widest common time and the play button on both sides of it.
    const QFontMetricsF metrics(ZRTimeWell::timeFont());
    const qreal text = metrics.horizontalAdvance(QStringLiteral("00:00:00"));
    return {int(text + 2 * (playButtonX + playButtonSide + 4)), int(ZRTimeWell::height)};
}

void ZRTimeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    const QFontMetricsF metrics = ZRTimeWell::beginDrawing(painter, bounds);

    const QString text = _time.value_or(QStringLiteral("--:--:--"));
    const qreal x = bounds.width() / 2 - metrics.horizontalAdvance(text) / 2;
    painter.drawText(QPointF(x, ZRTimeWell::baselineForBottom(bounds, textBottom, metrics)), text);

    ZRImageLibrary::drawImage(painter,
                              ZRHeartbeat::isBeating() ? QStringLiteral("HeartbeatBeating")
                                                       : QStringLiteral("HeartbeatStopped"),
                              playButtonFrame(), _mouseDownInPlayButtonFrame ? 0.7 : 1.0);

    ZRTimeWell::drawGloss(painter, bounds);

    if (hasFocus()) {
        // Where Space goes: a ring around the play button in the desktop's focus colour.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(playButtonFrame().adjusted(-2, -2, 2, 2));
    }
}

void ZRTimeView::togglePlay()
{
    // The clock alone changes; the project's record catches up at the next save.
    if (ZRHeartbeat::isBeating())
        ZRHeartbeat::stop();
    else
        ZRHeartbeat::start();
    update();
}

void ZRTimeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            togglePlay();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ZRTimeView::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void ZRTimeView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void ZRTimeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && playButtonFrame().contains(event->position())) {
        _mouseDownOriginatedInPlayButtonFrame = true;
        _mouseDownInPlayButtonFrame = true;
        update();
        return;
    }
    _mouseDownOriginatedInPlayButtonFrame = false;
    QWidget::mousePressEvent(event);
}

void ZRTimeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!_mouseDownOriginatedInPlayButtonFrame) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const bool inside = playButtonFrame().contains(event->position());
    if (inside != _mouseDownInPlayButtonFrame) {
        _mouseDownInPlayButtonFrame = inside;
        update();
    }
}

void ZRTimeView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool fromButton = _mouseDownOriginatedInPlayButtonFrame;
    _mouseDownOriginatedInPlayButtonFrame = false;
    _mouseDownInPlayButtonFrame = false;
    if (fromButton && event->button() == Qt::LeftButton &&
        playButtonFrame().contains(event->position())) {
        togglePlay();
        return;
    }
    update();
    QWidget::mouseReleaseEvent(event);
}
