// The module side of ZRVectorImages: the one place that links Qt SVG.
#include "LazyModule.h"
#include "ZRVectorImages.h"

#include <QSvgRenderer>

namespace {

const void* load(const QString& path)
{
    auto* renderer = new QSvgRenderer(path);
    if (renderer->isValid())
        return renderer;
    delete renderer;
    return nullptr;
}

QSizeF naturalSize(const void* image)
{
    return static_cast<const QSvgRenderer*>(image)->viewBoxF().size();
}

void render(const void* image, QPainter* painter, const QRectF& bounds)
{
    // Rendering changes no state of the renderer Qt keeps but its animation clock.
    const_cast<QSvgRenderer*>(static_cast<const QSvgRenderer*>(image))->render(painter, bounds);
}

const ZRVectorImages images{load, naturalSize, render};

} // namespace

VELMORA_MODULE_ENTRY const ZRVectorImages* velmora_vector_images()
{
    return &images;
}
