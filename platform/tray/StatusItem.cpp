#include "StatusItem.h"

#include "StatusNotifierItemTray.h"
#include "XEmbedTray.h"

#include <cmath>

namespace velmora {

void StatusItem::setImages(const QList<QImage>& images)
{
    // Items that take one image get the 1x one.
    QImage chosen;
    for (const QImage& image : images) {
        if (chosen.isNull() ||
            std::abs(image.devicePixelRatio() - 1.0) < std::abs(chosen.devicePixelRatio() - 1.0))
            chosen = image;
    }
    setImage(chosen);
}

std::unique_ptr<StatusItem> StatusItem::create(const QSize& logicalSize, QObject* parent)
{
    if (StatusNotifierItemTray::hostAvailable()) {
        auto item = std::make_unique<StatusNotifierItemTray>(QDBusConnection::sessionBus(), parent);
        if (item->isExported())
            return item;
    }
    if (XEmbedTray::trayManagerPresent())
        return std::make_unique<XEmbedTray>(logicalSize, parent);
    return nullptr;
}

} // namespace velmora
