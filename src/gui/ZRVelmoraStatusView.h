#pragma once

#include "StatusItem.h"
#include "ZRTimeGlyphCache.h"
#include "ZRVein.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QSettings;

// One of the pill's two layouts, in logical pixels with the origin at the lower left as
// measured.
struct ZRPillLayout
{
    qreal insetX;
    qreal insetY;
    int fontSize;
    qreal textOffsetX;
    qreal textBottomY; // from the view's bottom edge to the bottom of the text's line
};

// The menu-bar timer: the running time as light text on a small dark rounded pill,
// red while the clock runs with the seconds hidden. A vein of the clock. It draws the
// pill into images (1x and 2x) and hands them, with the time as the label, to the
// status item; a left click on the item asks for the status menu, a right click for
// Edit Time.
class ZRVelmoraStatusView : public QObject, public ZRVein
{
    Q_OBJECT
public:
    // Reads the user defaults from the settings store.
    explicit ZRVelmoraStatusView(velmora::StatusItem* statusItem, QObject* parent = nullptr);
    ZRVelmoraStatusView(velmora::StatusItem* statusItem, QSettings& defaults,
                        QObject* parent = nullptr);
    ~ZRVelmoraStatusView() override;

    // The item's length (48 with the seconds hidden, else 60) by the bar's thickness.
    static QSize sizeForDefaults(const QSettings& defaults);

    void heartbeat(const std::optional<QString>& timeText) override;

    // A new item (a tray that appeared later) gets the current picture at once.
    void setStatusItem(velmora::StatusItem* statusItem);
    velmora::StatusItem* statusItem() const { return _statusItem; }

    QSize size() const { return _size; }
    void setSize(const QSize& size);

    // Drawn highlighted while the status menu is open; whoever shows the menu clears it.
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted);

    // While this answers true a right click does nothing. By default: a modal window
    // is showing.
    void setModalCheck(std::function<bool()> isRunningInModalMode);

    std::optional<QString> time() const { return _time; }
    // The pill as it stands, at the given device pixel ratio.
    QImage render(qreal devicePixelRatio) const;

signals:
    void menuRequested(const QPoint& globalPos);
    void editTimeRequested();

private:
    void _mouseDown(const QPoint& globalPos);
    void _rightMouseDown();
    void _redraw();
    QString _textToDraw(bool dontDrawSeconds) const;
    // The pill without its text, drawn once for each look it takes.
    QImage _background(qreal devicePixelRatio, const ZRPillLayout& layout, bool red) const;

    bool _highlighted = false;
    std::optional<QString> _time;

    QSettings& _defaults;
    QPointer<velmora::StatusItem> _statusItem;
    QSize _size;
    std::function<bool()> _isRunningInModalMode;
    // What the last picture was drawn from: nothing is drawn or sent again for the same.
    QString _drawnFrom;

    struct BackgroundKey
    {
        qreal devicePixelRatio;
        QSize size;
        const ZRPillLayout* layout;
        bool red;
        QRgb highlight; // 0 when not highlighted
        bool operator==(const BackgroundKey&) const = default;
    };
    mutable std::vector<std::pair<BackgroundKey, QImage>> _backgrounds;
    mutable ZRTimeGlyphCache _glyphs;
};
