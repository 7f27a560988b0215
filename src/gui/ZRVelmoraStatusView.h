#pragma once

#include "StatusItem.h"
#include "ZRPillForm.h"
#include "ZRPillTextCells.h"
#include "ZRTimeGlyphCache.h"
#include "ZRVein.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class ZRHeartbeat;

class QSettings;

// The menu-bar timer: the running time as light text on a small dark rounded pill,
// red while the clock runs with the seconds hidden, with a red band along its bottom
// edge while the clock runs with them shown. A vein of the clock. It draws the pill for
// the whole slot the status item has (in the form that fits it, see ZRPillForm) at the
// item's device pixel ratios, and hands the images, the time as the label and a tool
// tip (project, time, running or stopped) to the item; a left click on the item asks
// for the status menu, a right click for Edit Time.
class ZRVelmoraStatusView : public QObject, public ZRVein
{
    Q_OBJECT
public:
    // Reads the user defaults from the settings store.
    explicit ZRVelmoraStatusView(velmora::StatusItem* statusItem, QObject* parent = nullptr);
    ZRVelmoraStatusView(velmora::StatusItem* statusItem, QSettings& defaults,
                        QObject* parent = nullptr);
    ~ZRVelmoraStatusView() override;

    // The item's length (48 with the seconds hidden, else 60) by the bar's thickness:
    // what the pill asks the tray for.
    static QSize sizeForDefaults(const QSettings& defaults);

    void heartbeat(const std::optional<QString>& timeText) override;

    // A new item (a tray that appeared later) gets the current picture at once.
    void setStatusItem(velmora::StatusItem* statusItem);
    velmora::StatusItem* statusItem() const { return _statusItem; }

    QSize preferredSize() const { return _preferredSize; }
    // Where the tool tip's title comes from: the current project's name, empty for none.
    void setProjectNameSource(std::function<QString()> projectName);

    // Drawn highlighted while the status menu is open; whoever shows the menu clears it.
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted);

    // Where the status menu of the given size opens: beside the item, away from the
    // screen edge its panel sits on (under a pill in a top panel), so the pill stays in
    // sight and a second click on it closes the menu rather than choosing an item. At the
    // click where the host does not say where the item is.
    QPoint menuPosition(const QSize& menuSize, const QPoint& clicked) const;

    // While this answers true a right click does nothing. By default: a modal window
    // is showing.
    void setModalCheck(std::function<bool()> isRunningInModalMode);

    std::optional<QString> time() const { return _time; }
    // The pill as it stands, for the item's slot at the given device pixel ratio.
    QImage render(qreal devicePixelRatio) const;

signals:
    void menuRequested(const QPoint& globalPos);
    void editTimeRequested();

private:
    // Everything a picture is drawn from: nothing is drawn or sent again for the same.
    struct Look
    {
        QSize slot;
        ZRPillForm form;
        bool red = false;         // the running clock with the seconds hidden
        bool runningMark = false; // the running clock with the seconds shown
        QRgb highlight = 0;       // 0 when not highlighted
        QList<qreal> devicePixelRatios;
        bool operator==(const Look&) const = default;
        // Everything but the text's characters is the same.
        bool sameGround(const Look& other) const;
    };

    void _mouseDown(const QPoint& globalPos);
    void _rightMouseDown();
    void _redraw();
    // A tick that changes only characters of a one-line text, shown by placing a patch
    // for each changed cell (StatusItem::placePatch). False when the item keeps no
    // patches or the text cannot be cut into cells: draw it whole.
    bool _patchText(const Look& look);
    // The text's cells in device pixels at the ratio (ZRPillTextCells).
    std::optional<QList<ZRPillTextCells::Cell>> _textCells(const Look& look, qreal ratio) const;
    void _updateToolTip();
    Look _lookNow(bool dontDrawSeconds, bool large) const;
    ZRPillForm _formFor(const QSize& slot, const ZRPillLayout& layout, const QString& text) const;
    QString _textToDraw(bool dontDrawSeconds) const;
    QImage _render(const Look& look, qreal devicePixelRatio) const;
    // The pill without its text, drawn once for each look it takes.
    QImage _background(const Look& look, qreal devicePixelRatio) const;

    bool _highlighted = false;
    std::optional<QString> _time;
    std::optional<QString> _fullTime; // as the clock gave it, seconds and all

    QSettings& _defaults;
    QPointer<velmora::StatusItem> _statusItem;
    QSize _preferredSize;
    std::function<bool()> _isRunningInModalMode;
    QPointer<ZRHeartbeat> _heartbeat; // the clock this view joined as a vein
    std::function<QString()> _projectName;
    std::optional<Look> _drawn;
    // The patches kept for the ground drawn, by cell key.
    QHash<QString, quint64> _patchIds;
    quint64 _lastPatchId = 0;
    // The cells of the text drawn, once known; holds nothing when it has none.
    std::optional<std::optional<QList<ZRPillTextCells::Cell>>> _drawnCells;
    QString _labelSent;

    // The form chosen for a shape of text (its digits as zeros) in a slot: a tick only
    // checks that the new time still fits it.
    struct FitMemo
    {
        QSize slot;
        QSize preferred;
        const ZRPillLayout* layout;
        QString textShape;
        ZRPillForm::Shape shape;
        int fontSize;
    };
    mutable std::optional<FitMemo> _fitMemo;

    struct BackgroundKey
    {
        qreal devicePixelRatio;
        QSize slot;
        QRectF pill;
        bool red;
        bool runningMark;
        QRgb highlight;
        bool operator==(const BackgroundKey&) const = default;
    };
    mutable std::vector<std::pair<BackgroundKey, QImage>> _backgrounds;
    mutable ZRTimeGlyphCache _glyphs;
};
