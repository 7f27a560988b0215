#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

namespace velmora {

// The program's item in the desktop's status area. The image is drawn by the caller
// (the pill) at the item's logical size times its device pixel ratio; an unchanged
// image is not sent to the host again.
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
    virtual void setLabel(const QString& text) = 0; // shown by hosts that show a label
    virtual void setToolTip(const QString& text) = 0;
    virtual bool isEmbedded() const = 0; // a host shows the item right now

signals:
    void activated(const QPoint& globalPos);        // primary click: the status menu
    void contextRequested(const QPoint& globalPos); // secondary click: Edit Time
    void embeddedChanged(bool embedded);

public:
    // A StatusNotifierItem when a watcher with a host is on the session bus, else an
    // XEmbed client when an X11 tray manager is present, else nullptr (StatusAreaWatcher
    // tells when one appears). Where the host would squeeze the wide pill into a square
    // (xfce4-panel) and an XEmbed tray is there too, the XEmbed client; the environment
    // variable VELMORA_STATUS_ITEM=sni or =xembed settles the choice by hand.
    static std::unique_ptr<StatusItem> create(const QSize& logicalSize, QObject* parent = nullptr);
};

} // namespace velmora
