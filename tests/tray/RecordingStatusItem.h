#pragma once

#include "StatusItem.h"

#include <QList>

// Stands in for the desktop's tray where none can run (Qt's offscreen platform): keeps
// what the pill view hands over, gives it whatever slot a test sets, and lets a test
// click it.
class RecordingStatusItem : public velmora::StatusItem
{
    Q_OBJECT
public:
    QString kind() const override { return QStringLiteral("Recording"); }
    void setImage(const QImage& image) override { setImages({image}); }
    void setImages(const QList<QImage>& images) override
    {
        ++imageUpdates;
        this->images = images;
    }
    void setLabel(const QString& text) override { labels.append(text); }
    void setToolTip(const QString& title, const QString& description) override
    {
        toolTipTitle = title;
        toolTipDescription = description;
    }
    bool isEmbedded() const override { return true; }
    // Until a test sets a slot, the tray gives what the pill asks for.
    QSize slotSize() const override { return slot.isEmpty() ? preferredSize : slot; }
    void setPreferredSize(const QSize& size) override { preferredSize = size; }
    QRect globalGeometry() const override { return geometry; }

    void setSlot(const QSize& size)
    {
        slot = size;
        emit slotChanged();
    }
    void click() { emit activated(QPoint(5, 6)); }
    void rightClick() { emit contextRequested(QPoint(5, 6)); }

    QImage image(qreal devicePixelRatio) const
    {
        for (const QImage& image : images) {
            if (image.devicePixelRatio() == devicePixelRatio)
                return image;
        }
        return {};
    }

    int imageUpdates = 0;
    QList<QImage> images;
    QStringList labels;
    QString toolTipTitle;
    QString toolTipDescription;
    QSize slot;
    QSize preferredSize;
    QRect geometry;
};
