#pragma once

#include "StatusItem.h"

#include <QHash>
#include <QImage>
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
    // Keeps patches only when a test asks for it, as a tray of one resolution does, placing
    // them into its one image.
    QList<qreal> devicePixelRatios() const override
    {
        return keepsPatches ? QList<qreal>{1.0} : StatusItem::devicePixelRatios();
    }
    bool keepPatch(quint64 key, const QImage& patch) override
    {
        if (!keepsPatches || images.size() != 1)
            return false;
        patches.insert(key, patch);
        return true;
    }
    bool placePatch(quint64 key, const QPoint& topLeft) override
    {
        if (!keepsPatches || images.size() != 1 || !patches.contains(key))
            return false;
        QImage& shown = images.first();
        const QImage& patch = patches.value(key);
        for (int y = 0; y < patch.height(); ++y)
            for (int x = 0; x < patch.width(); ++x)
                shown.setPixel(topLeft + QPoint(x, y), patch.pixel(x, y));
        ++patchesPlaced;
        return true;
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

    bool keepsPatches = false;
    QHash<quint64, QImage> patches;
    int patchesPlaced = 0;
    int imageUpdates = 0;
    QList<QImage> images;
    QStringList labels;
    QString toolTipTitle;
    QString toolTipDescription;
    QSize slot;
    QSize preferredSize;
    QRect geometry;
};
