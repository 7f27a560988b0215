#include "ZRVelmoraStatusView.h"

#include "SettingsStore.h"
#include "StatusItem.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QSettings>

namespace {

constexpr ZRPillLayout largeLayout{2.0, 2.0, 12, 1.5, 3.5};
constexpr ZRPillLayout smallLayout{5.0, 4.0, 9, 0.0, 5.5};
constexpr qreal pillCornerRadius = 2.0;
constexpr qreal plainTopHeight = 4.0; // the gradient leaves the pill's top this plain
constexpr int smallestFontSize = 6;
constexpr int barThickness = 22;

struct DefaultsNow
{
    bool dontDrawSeconds;
    bool large;
};

DefaultsNow readDefaults(const QSettings& defaults)
{
    return {defaults.value(QVDontDrawSecondsDefaultsKey, false).toBool(),
            defaults.value(QVTimerSizeDefaultsKey, 0).toInt() != 0};
}

QColor whiteLevel(qreal white)
{
    return QColor::fromRgbF(float(white), float(white), float(white), 1.0f);
}

} // namespace

ZRVelmoraStatusView::ZRVelmoraStatusView(velmora::StatusItem* statusItem, QObject* parent)
    : ZRVelmoraStatusView(statusItem, velmora::SettingsStore::defaults(), parent)
{
}

ZRVelmoraStatusView::ZRVelmoraStatusView(velmora::StatusItem* statusItem, QSettings& defaults,
                                         QObject* parent)
    : QObject(parent), _defaults(defaults), _size(sizeForDefaults(defaults)),
      _isRunningInModalMode([] { return QGuiApplication::modalWindow() != nullptr; })
{
    setStatusItem(statusItem);
    // Hands over the last time text at once, which draws the first picture.
    ZRHeartbeat::sharedHeartbeat().addVein(this);
    _redraw();
}

ZRVelmoraStatusView::~ZRVelmoraStatusView()
{
    ZRHeartbeat::sharedHeartbeat().removeVein(this);
}

QSize ZRVelmoraStatusView::sizeForDefaults(const QSettings& defaults)
{
    return {readDefaults(defaults).dontDrawSeconds ? 48 : 60, barThickness};
}

void ZRVelmoraStatusView::heartbeat(const std::optional<QString>& timeText)
{
    std::optional<QString> time = timeText;
    if (time && readDefaults(_defaults).dontDrawSeconds)
        time->chop(3); // ":ss"
    _time = time;
    _redraw();
}

void ZRVelmoraStatusView::setStatusItem(velmora::StatusItem* statusItem)
{
    if (_statusItem)
        disconnect(_statusItem, nullptr, this, nullptr);
    _statusItem = statusItem;
    _drawnFrom.clear();
    if (!statusItem)
        return;
    connect(statusItem, &velmora::StatusItem::activated, this, &ZRVelmoraStatusView::_mouseDown);
    connect(statusItem, &velmora::StatusItem::contextRequested, this,
            &ZRVelmoraStatusView::_rightMouseDown);
    statusItem->setToolTip(QStringLiteral("Velmora"));
    _redraw();
}

void ZRVelmoraStatusView::setSize(const QSize& size)
{
    _size = size;
    _redraw();
}

void ZRVelmoraStatusView::setHighlighted(bool highlighted)
{
    _highlighted = highlighted;
    _redraw();
}

void ZRVelmoraStatusView::setModalCheck(std::function<bool()> isRunningInModalMode)
{
    _isRunningInModalMode = std::move(isRunningInModalMode);
}

void ZRVelmoraStatusView::_mouseDown(const QPoint& globalPos)
{
    // A click while the menu is open only takes the highlight off.
    setHighlighted(!_highlighted);
    if (_highlighted)
        emit menuRequested(globalPos);
}

void ZRVelmoraStatusView::_rightMouseDown()
{
    if (_isRunningInModalMode && _isRunningInModalMode())
        return;
    emit editTimeRequested();
}

QString ZRVelmoraStatusView::_textToDraw(bool dontDrawSeconds) const
{
    if (_time)
        return *_time;
    return dontDrawSeconds ? QStringLiteral("--:--") : QStringLiteral("--:--:--");
}

void ZRVelmoraStatusView::_redraw()
{
    if (!_statusItem)
        return;
    const DefaultsNow now = readDefaults(_defaults);
    const QString text = _textToDraw(now.dontDrawSeconds);
    const QList<qreal> ratios = _statusItem->devicePixelRatios();
    QString drawnFrom = QStringLiteral("%1|%2|%3|%4|%5x%6|%7")
                            .arg(text)
                            .arg(now.dontDrawSeconds)
                            .arg(now.large)
                            .arg(ZRHeartbeat::isBeating())
                            .arg(_size.width())
                            .arg(_size.height())
                            .arg(_highlighted);
    for (const qreal ratio : ratios)
        drawnFrom += QLatin1Char('|') + QString::number(ratio);
    if (drawnFrom == _drawnFrom)
        return;
    _drawnFrom = drawnFrom;
    QList<QImage> images;
    for (const qreal ratio : ratios)
        images.append(render(ratio));
    _statusItem->setImages(images);
    _statusItem->setLabel(text);
}

QImage ZRVelmoraStatusView::render(qreal devicePixelRatio) const
{
    const DefaultsNow now = readDefaults(_defaults);
    const ZRPillLayout& layout = now.large ? largeLayout : smallLayout;
    const QRectF bounds(QPointF(0, 0), QSizeF(_size));
    const QRectF pill =
        bounds.adjusted(layout.insetX, layout.insetY, -layout.insetX, -layout.insetY);
    const bool red = now.dontDrawSeconds && ZRHeartbeat::isBeating();

    QImage image = _background(devicePixelRatio, layout, red);
    QPainter painter(&image);
    // Past 99 hours the text outgrows the pill: a smaller size keeps it readable, and
    // what still does not fit stays inside the pill.
    const QString text = _textToDraw(now.dontDrawSeconds);
    int fontSize = layout.fontSize;
    while (fontSize > smallestFontSize &&
           _glyphs.horizontalAdvance(text, fontSize) > pill.width() - 2.0)
        --fontSize;
    const qreal x =
        bounds.width() / 2 - _glyphs.horizontalAdvance(text, fontSize) / 2 + layout.textOffsetX;
    const qreal baseline = bounds.height() - layout.textBottomY - _glyphs.descent(fontSize);
    painter.setClipRect(pill);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.9f));
    _glyphs.drawText(painter, QPointF(x, baseline), text, fontSize);
    return image;
}

QImage ZRVelmoraStatusView::_background(qreal devicePixelRatio, const ZRPillLayout& layout,
                                        bool red) const
{
    // The highlight follows the desktop's palette, which may change while we run.
    const QColor highlight =
        _highlighted ? QGuiApplication::palette().color(QPalette::Highlight) : QColor();
    const BackgroundKey key{devicePixelRatio, _size, &layout, red, highlight.rgba()};
    for (const auto& [drawnFor, picture] : _backgrounds) {
        if (drawnFor == key)
            return picture;
    }
    const QRectF bounds(QPointF(0, 0), QSizeF(_size));
    QImage image((QSizeF(_size) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The bar's own background belongs to the panel; only the highlight is ours.
    if (_highlighted)
        painter.fillRect(bounds, highlight);

    const QRectF pill =
        bounds.adjusted(layout.insetX, layout.insetY, -layout.insetX, -layout.insetY);
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, pillCornerRadius, pillCornerRadius);
    painter.setClipPath(pillPath);

    const QColor fill = red ? QColor::fromRgbF(0.6f, 0, 0, 1) : whiteLevel(0.0);
    const QColor gradientEnd = red ? QColor::fromRgbF(0.3f, 0, 0, 1) : whiteLevel(0.37);
    painter.fillPath(pillPath, fill);
    const QRectF shaded(pill.left(), pill.top() + plainTopHeight, pill.width(),
                        pill.height() - plainTopHeight);
    QLinearGradient gradient(shaded.topLeft(), shaded.bottomLeft());
    gradient.setColorAt(0, fill);
    gradient.setColorAt(1, gradientEnd);
    painter.fillRect(shaded, gradient);
    painter.end();

    // Few combinations ever occur; a changed size or a new screen starts afresh.
    if (_backgrounds.size() >= 8)
        _backgrounds.clear();
    _backgrounds.emplace_back(key, image);
    return image;
}
