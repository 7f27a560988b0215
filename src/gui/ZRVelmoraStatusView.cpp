/*
 * Draws the timer pill and hands it to the status item, redoing only what has changed. Ticks,
 * highlight changes, slot changes and a new item all end in _redraw, which reads the settings
 * afresh, updates size, label and tool tip, then compares a Look, all that the picture depends on,
 * with the last one drawn. An equal Look ends there; one that differs only in its characters is
 * tried as patches; anything else is rendered whole over a cached background. _drawn, _drawnCells
 * and _patchIds describe what the item was given and have to be kept in step.
 */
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
#include <QScreen>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

// _formFor remembers a layout by its address, so these two must stay single objects that live as
// long as the program; a temporary copy would defeat the memo or leave it a dangling pointer.
constexpr ZRPillLayout largeLayout{2.0, 2.0, 12, 1.5, 1.0};
constexpr ZRPillLayout smallLayout{5.0, 4.0, 9, 0.0, 1.0};
// _textCells relies on this radius too, to find the rows that the rounded corners do not touch.
constexpr qreal pillCornerRadius = 2.0;
constexpr qreal plainTopHeight = 4.0; // the gradient leaves the pill's top this plain
constexpr int barThickness = 22;

struct DefaultsNow
{
    bool dontDrawSeconds;
    bool large;
};

DefaultsNow readDefaults(const QSettings& defaults)
{
    // Without stored values the seconds are shown and the pill is small; any size other than 0
    // means large.
    return {defaults.value(QVDontDrawSecondsDefaultsKey, false).toBool(),
            defaults.value(QVTimerSizeDefaultsKey, 0).toInt() != 0};
}

QSize itemSize(bool dontDrawSeconds)
{
    return {dontDrawSeconds ? 48 : 60, barThickness};
}

QColor whiteLevel(qreal white)
{
    return QColor::fromRgbF(float(white), float(white), float(white), 1.0f);
}

// Bright enough to tell from the dark pill, and from its grey lower edge, at a glance.
QColor runningMarkColour()
{
    return QColor(230, 40, 30);
}

} // namespace

ZRVelmoraStatusView::ZRVelmoraStatusView(velmora::StatusItem* statusItem, QObject* parent)
    : ZRVelmoraStatusView(statusItem, velmora::SettingsStore::defaults(), parent)
{
}

// The settings are held by reference and read again at each redraw, so they must outlive the view.
ZRVelmoraStatusView::ZRVelmoraStatusView(velmora::StatusItem* statusItem, QSettings& defaults,
                                         QObject* parent)
    : QObject(parent), _defaults(defaults), _preferredSize(sizeForDefaults(defaults)),
      _isRunningInModalMode([] { return QGuiApplication::modalWindow() != nullptr; }),
      _heartbeat(&ZRHeartbeat::sharedHeartbeat())
{
    // Done before joining the clock, so that the time text handed over there already has an item
    // to be drawn on. Until then _fullTime is empty and the pill shows dashes.
    setStatusItem(statusItem);
    // Hands over the last time text at once, which draws the first picture.
    _heartbeat->addVein(this);
    _redraw();
}

ZRVelmoraStatusView::~ZRVelmoraStatusView()
{
    if (_heartbeat) // the clock may have ended first, with the world that made it
        _heartbeat->removeVein(this);
}

QSize ZRVelmoraStatusView::sizeForDefaults(const QSettings& defaults)
{
    return itemSize(readDefaults(defaults).dontDrawSeconds);
}

void ZRVelmoraStatusView::heartbeat(const std::optional<QString>& timeText)
{
    // The full text is kept and _redraw shortens a copy: "12:34:56" gives "12:34" on the pill when
    // seconds are hidden, while the tool tip keeps them, and showing them again needs no new tick.
    _fullTime = timeText;
    _redraw();
}

void ZRVelmoraStatusView::setStatusItem(velmora::StatusItem* statusItem)
{
    // The pointer reads null if the old item has been deleted; one that still lives must no longer
    // call this view.
    if (_statusItem)
        disconnect(_statusItem, nullptr, this, nullptr);
    _statusItem = statusItem;
    // Forgetting the last look and label makes _redraw send both to the new item even if nothing
    // has changed. With _drawn empty it also drops the patch ids, which mean nothing to another
    // item.
    _drawn.reset();
    _labelSent.clear();
    if (!statusItem)
        return;
    connect(statusItem, &velmora::StatusItem::activated, this, &ZRVelmoraStatusView::_mouseDown);
    connect(statusItem, &velmora::StatusItem::contextRequested, this,
            &ZRVelmoraStatusView::_rightMouseDown);
    connect(statusItem, &velmora::StatusItem::slotChanged, this, &ZRVelmoraStatusView::_redraw);
    // Sent here because _redraw passes the size on only when it differs from _preferredSize.
    statusItem->setPreferredSize(_preferredSize);
    _redraw();
}

void ZRVelmoraStatusView::setProjectNameSource(std::function<QString()> projectName)
{
    _projectName = std::move(projectName);
    _updateToolTip();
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

QPoint ZRVelmoraStatusView::menuPosition(const QSize& menuSize, const QPoint& clicked) const
{
    const QRect item = _statusItem ? _statusItem->globalGeometry() : QRect();
    const QScreen* screen = item.isEmpty() ? nullptr : QGuiApplication::screenAt(item.center());
    if (!screen)
        return clicked;
    const QRect area = screen->geometry();
    const int toTop = item.top() - area.top();
    const int toBottom = area.bottom() - item.bottom();
    const int toLeft = item.left() - area.left();
    const int toRight = area.right() - item.right();
    QPoint position;
    // The nearest screen edge tells where the panel is, and a tie counts as a horizontal one. A 60
    // by 22 item at (900, 0) on a 1920 by 1080 screen has 0 above, 1058 below, 900 to the left and
    // 960 to the right, so the menu opens under it at (900, 22).
    if (std::min(toLeft, toRight) < std::min(toTop, toBottom)) // a vertical panel
        position = toLeft < toRight ? QPoint(item.right() + 1, item.top())
                                    : QPoint(item.left() - menuSize.width(), item.top());
    else
        position = toTop < toBottom ? QPoint(item.left(), item.bottom() + 1)
                                    : QPoint(item.left(), item.top() - menuSize.height());
    // Kept on the screen across the panel's length.
    position.setX(std::clamp(position.x(), area.left(),
                             std::max(area.left(), area.right() + 1 - menuSize.width())));
    // The inner max is for a menu taller than the screen: the upper bound would fall below the
    // lower one, which std::clamp does not allow. Such a menu starts at the top edge. The 1 is
    // added because QRect::bottom() is the last row inside the rectangle.
    position.setY(std::clamp(position.y(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - menuSize.height())));
    return position;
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
    // An empty function given to setModalCheck counts as no modal window, so the click goes
    // through.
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

ZRPillForm ZRVelmoraStatusView::_formFor(const QSize& slot, const ZRPillLayout& layout,
                                         const QString& text) const
{
    // With digits as zeros, "12:34:56" and "12:34:57" share the shape "00:00:00" and so one memo,
    // while a text that gains a digit gets a new fit.
    QString textShape = text;
    for (QChar& c : textShape) {
        if (c.isDigit())
            c = QLatin1Char('0');
    }
    if (_fitMemo && _fitMemo->slot == slot && _fitMemo->preferred == _preferredSize &&
        _fitMemo->layout == &layout && _fitMemo->textShape == textShape) {
        // The memo holds only shape and font size; the actual digits are laid out again here. If
        // they do not fit that way, the full search below runs and replaces the memo.
        if (auto form = ZRPillForm::inShape(_fitMemo->shape, _fitMemo->fontSize, slot,
                                            _preferredSize, layout, text, _glyphs))
            return *form;
    }
    ZRPillForm form = ZRPillForm::fit(slot, _preferredSize, layout, text, _glyphs);
    _fitMemo = FitMemo{slot, _preferredSize, &layout, textShape, form.shape, form.fontSize};
    return form;
}

ZRVelmoraStatusView::Look ZRVelmoraStatusView::_lookNow(bool dontDrawSeconds, bool large) const
{
    Look look;
    look.slot = _statusItem ? _statusItem->slotSize() : QSize();
    // An item that has no slot yet is drawn at the size asked for.
    if (look.slot.isEmpty())
        look.slot = _preferredSize;
    look.form =
        _formFor(look.slot, large ? largeLayout : smallLayout, _textToDraw(dontDrawSeconds));
    const bool running = ZRHeartbeat::isBeating();
    look.red = dontDrawSeconds && running;
    look.runningMark = running && !look.red;
    // The highlight follows the desktop's palette, which may change while we run.
    look.highlight =
        _highlighted ? QGuiApplication::palette().color(QPalette::Highlight).rgba() : 0;
    look.devicePixelRatios = _statusItem ? _statusItem->devicePixelRatios() : QList<qreal>{1.0};
    return look;
}

void ZRVelmoraStatusView::_redraw()
{
    const DefaultsNow now = readDefaults(_defaults);
    _time = _fullTime;
    if (_time && now.dontDrawSeconds)
        _time->chop(3); // ":ss"
    // time() is up to date even without an item. Size, label and picture wait for setStatusItem,
    // whose own _redraw catches up.
    if (!_statusItem)
        return;
    // The seconds setting may have changed since: the item asks the tray for its size.
    const QSize preferred = itemSize(now.dontDrawSeconds);
    if (preferred != _preferredSize) {
        _preferredSize = preferred;
        _statusItem->setPreferredSize(preferred);
    }
    const QString text = _textToDraw(now.dontDrawSeconds);
    if (text != _labelSent) {
        _labelSent = text;
        _statusItem->setLabel(text);
    }
    // Must come before the early returns: the project's name, or seconds the pill hides, can
    // change while the picture stays the same.
    _updateToolTip();

    Look look = _lookNow(now.dontDrawSeconds, now.large);
    if (_drawn && look == *_drawn)
        return;
    // _patchText compares against _drawn as the old picture, so _drawn is replaced only
    // afterwards.
    if (_drawn && _patchText(look)) {
        _drawn = std::move(look);
        return;
    }
    // These cells belong to the text being replaced. _patchText cuts them again from _drawn when
    // it next needs them.
    _drawnCells.reset();
    if (!_drawn || !_drawn->sameGround(look))
        _patchIds.clear(); // patches show the ground they were cut from
    QList<QImage> images;
    for (const qreal ratio : look.devicePixelRatios)
        images.append(_render(look, ratio));
    _drawn = std::move(look);
    _statusItem->setImages(images);
}

bool ZRVelmoraStatusView::Look::sameGround(const Look& other) const
{
    // Only the text lines are evened out before the comparison, so a field added to Look counts as
    // ground by default.
    Look withOtherText = *this;
    withOtherText.form.lines = other.form.lines;
    return withOtherText == other;
}

bool ZRVelmoraStatusView::_patchText(const Look& look)
{
    const Look& drawn = *_drawn;
    if (look.devicePixelRatios.size() != 1 || look.form.lines.size() != 1 ||
        drawn.form.lines.size() != 1 || !drawn.sameGround(look))
        return false;
    const qreal ratio = look.devicePixelRatios.first();
    const std::optional<QList<ZRPillTextCells::Cell>> cells = _textCells(look, ratio);
    if (!cells)
        return false;
    // The outer optional tells whether the drawn text has been looked at yet, the inner one
    // whether it could be cut into cells.
    if (!_drawnCells)
        _drawnCells = _textCells(drawn, ratio);
    // Patches are placed only at the new text's cells, so any part of the old text outside them
    // would stay on show.
    if (!*_drawnCells || !ZRPillTextCells::covers(*cells, **_drawnCells))
        return false;
    const QList<ZRPillTextCells::Cell>& drawnCells = **_drawnCells;
    QImage whole; // drawn only when a patch is not kept yet
    for (const ZRPillTextCells::Cell& cell : *cells) {
        if (drawnCells.contains(cell))
            continue;
        auto id = _patchIds.constFind(cell.key);
        // The item may refuse an id it no longer holds; the patch is then cut again under a new
        // id.
        if (id != _patchIds.constEnd() && _statusItem->placePatch(*id, cell.rect.topLeft()))
            continue;
        // Ids are never given twice, so an item still holding an old ground's patch
        // cannot place it for a new one.
        id = _patchIds.insert(cell.key, ++_lastPatchId);
        // Rendered at most once in a call and shared by the cells that need a new patch. When the
        // item still has them all, nothing is rendered.
        if (whole.isNull())
            whole = _render(look, ratio);
        // Some patches may already be in place when this gives up; _redraw then sends the whole
        // picture.
        if (!_statusItem->keepPatch(*id, whole.copy(cell.rect)) ||
            !_statusItem->placePatch(*id, cell.rect.topLeft()))
            return false;
    }
    _drawnCells = cells;
    return true;
}

std::optional<QList<ZRPillTextCells::Cell>> ZRVelmoraStatusView::_textCells(const Look& look,
                                                                            qreal ratio) const
{
    // The pill's rows clear of its rounded corners are opaque from edge to edge.
    const QRectF& pill = look.form.pill;
    // All four edges are rounded inward, so a pixel the pill covers only in part is left out. With
    // the pill's top at 3 and a ratio of 1.5, (3 + 2) * 1.5 = 7.5 makes row 8 the first.
    const int top = int(std::ceil((pill.top() + pillCornerRadius) * ratio));
    const int bottom = int(std::floor((pill.bottom() - pillCornerRadius) * ratio)); // exclusive
    const int left = int(std::ceil(pill.left() * ratio));
    const int right = int(std::floor(pill.right() * ratio)); // exclusive
    // Needs a form with at least one line; _patchText has checked both looks for exactly one.
    const QString& text = look.form.lines.first();
    return ZRPillTextCells::cut(
        text, _glyphs.placements(look.form.origins.first(), text, look.form.fontSize, ratio), top,
        bottom, left, right);
}

void ZRVelmoraStatusView::_updateToolTip()
{
    if (!_statusItem)
        return;
    const QString project = _projectName ? _projectName() : QString();
    const QString time = _fullTime.value_or(QStringLiteral("--:--:--"));
    _statusItem->setToolTip(project.isEmpty() ? QStringLiteral("Velmora") : project,
                            time + (ZRHeartbeat::isBeating() ? QStringLiteral(" — running")
                                                             : QStringLiteral(" — stopped")));
}

QImage ZRVelmoraStatusView::render(qreal devicePixelRatio) const
{
    // Works from the present state rather than from _drawn, so a setting changed since the last
    // _redraw shows here first.
    const DefaultsNow now = readDefaults(_defaults);
    return _render(_lookNow(now.dontDrawSeconds, now.large), devicePixelRatio);
}

QImage ZRVelmoraStatusView::_render(const Look& look, qreal devicePixelRatio) const
{
    // The image shares its pixels with the cached one until the painter starts writing, when Qt
    // detaches it; the text never reaches the cache.
    QImage image = _background(look, devicePixelRatio);
    QPainter painter(&image);
    painter.setClipRect(look.form.pill);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.9f));
    for (qsizetype i = 0; i < look.form.lines.size(); ++i)
        _glyphs.drawText(painter, look.form.origins.at(i), look.form.lines.at(i),
                         look.form.fontSize);
    return image;
}

QImage ZRVelmoraStatusView::_background(const Look& look, qreal devicePixelRatio) const
{
    // Whatever changes the pill or its surroundings must be part of this key, or an outdated
    // picture would be returned. The text is absent because _render adds it later.
    const BackgroundKey key{devicePixelRatio, look.slot,        look.form.pill,
                            look.red,         look.runningMark, look.highlight};
    for (const auto& [drawnFor, picture] : _backgrounds) {
        if (drawnFor == key)
            return picture;
    }
    const QRectF bounds(QPointF(0, 0), QSizeF(look.slot));
    // The size is in device pixels, rounded: a 60 by 22 slot at a ratio of 1.25 comes to 75 by
    // 27.5 and gets 75 by 28.
    QImage image((QSizeF(look.slot) * devicePixelRatio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The bar's own background belongs to the panel; only the highlight is ours, and it
    // takes the whole slot.
    if (look.highlight)
        painter.fillRect(bounds, QColor::fromRgba(look.highlight));

    const QRectF& pill = look.form.pill;
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, pillCornerRadius, pillCornerRadius);
    // Set after the highlight, which fills the slot's corners too; the square-cornered gradient
    // and running mark below are cut to the rounded outline.
    painter.setClipPath(pillPath);

    const QColor fill = look.red ? QColor::fromRgbF(0.6f, 0, 0, 1) : whiteLevel(0.0);
    const QColor gradientEnd = look.red ? QColor::fromRgbF(0.3f, 0, 0, 1) : whiteLevel(0.37);
    painter.fillPath(pillPath, fill);
    const QRectF shaded(pill.left(), pill.top() + plainTopHeight, pill.width(),
                        pill.height() - plainTopHeight);
    // The gradient starts in the fill colour, so no step shows where the plain top ends.
    QLinearGradient gradient(shaded.topLeft(), shaded.bottomLeft());
    gradient.setColorAt(0, fill);
    gradient.setColorAt(1, gradientEnd);
    painter.fillRect(shaded, gradient);
    if (look.runningMark)
        painter.fillRect(ZRPillForm::runningMark(pill), runningMarkColour());
    // Painting has to be over before the image is shared with the cache and the caller.
    painter.end();

    // Few combinations ever occur; a changed slot or a new screen starts afresh.
    if (_backgrounds.size() >= 8)
        _backgrounds.clear();
    _backgrounds.emplace_back(key, image);
    return image;
}
