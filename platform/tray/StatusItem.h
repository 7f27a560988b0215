#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

namespace velmora {

// The program's item in the desktop's status area. The image is drawn by the caller
// (the pill) for the whole slot the host gives the item: slotSize() times each device
// pixel ratio. An unchanged image is not sent to the host again.
class StatusItem : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~StatusItem() override = default;

    virtual QString kind() const = 0; // "StatusNotifierItem", "XEmbed"
    virtual void setImage(const QImage& image) = 0;
    // The same picture at several device pixel ratios (1x, 2x, ...): hosts that take
    // more than one image get them all, the others the one that suits their screen.
    virtual void setImages(const QList<QImage>& images);
    // The device pixel ratios worth drawing for this host: an image it never shows is
    // not drawn every second.
    virtual QList<qreal> devicePixelRatios() const { return {1.0, 2.0}; }
    // Small changes shown cheaply: an item that keeps pictures on the display server keeps
    // each patch (opaque pixels of the picture at the one ratio it shows) under its key,
    // and shows a kept one again with a copy request of a few bytes, so a running clock
    // does not upload its picture every second. placePatch puts the patch's top left at
    // that device pixel of the picture last given; it answers false when the item does
    // not hold the key (keep it first) or cannot show patches now, and keepPatch false
    // when the item does not keep patches: the caller then gives the whole picture.
    virtual bool keepPatch(quint64 key, const QImage& patch)
    {
        Q_UNUSED(key)
        Q_UNUSED(patch)
        return false;
    }
    virtual bool placePatch(quint64 key, const QPoint& topLeft)
    {
        Q_UNUSED(key)
        Q_UNUSED(topLeft)
        return false;
    }
    virtual void setLabel(const QString& text) = 0; // shown by hosts that show a label
    // Shown while the pointer rests on the item: a title line and a line under it.
    virtual void setToolTip(const QString& title, const QString& description) = 0;
    virtual bool isEmbedded() const = 0; // a host shows the item right now

    // The room the host shows the item in, in logical pixels: what an XEmbed tray gave
    // our window (square icons, a vertical panel and a full-width slot all differ), or the
    // square a StatusNotifier host draws its icons in. The image fills all of it.
    virtual QSize slotSize() const = 0;
    // The size the pill would take if it could choose; a tray that sizes icons by their
    // wishes gives this much, others decide alone.
    virtual void setPreferredSize(const QSize& logicalSize) { Q_UNUSED(logicalSize) }
    // Where the item is shown on the screen, in logical pixels; empty when the host does
    // not tell (then a click's position is all there is).
    virtual QRect globalGeometry() const { return {}; }

signals:
    void activated(const QPoint& globalPos);        // primary click: the status menu
    void contextRequested(const QPoint& globalPos); // secondary click: Edit Time
    void embeddedChanged(bool embedded);
    void slotChanged(); // slotSize() is different now: draw the image anew

public:
    // A StatusNotifierItem when a watcher with a host is on the session bus, else an
    // XEmbed client when an X11 tray manager is present, else nullptr (StatusAreaWatcher
    // tells when one appears). Where the host would squeeze the wide pill into a square
    // (xfce4-panel) and an XEmbed tray is there too, the XEmbed client; the environment
    // variable VELMORA_STATUS_ITEM=sni or =xembed settles the choice by hand.
    static std::unique_ptr<StatusItem> create(const QSize& preferredSize,
                                              QObject* parent = nullptr);
};

} // namespace velmora
