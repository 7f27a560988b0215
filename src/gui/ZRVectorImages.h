#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Qt's SVG renderer, in the module libvelmorasvg.so that is opened the first time one of
// our images is drawn (velmora::LazyModule): Qt SVG is not loaded at start, when the
// pill needs none of them, but with the first window or menu that shows one.
struct ZRVectorImages
{
    // The image in the file (a resource path will do), kept for the program's life;
    // nullptr when it cannot be read.
    const void* (*load)(const QString& path);
    // The size its view box gives it.
    QSizeF (*naturalSize)(const void* image);
    void (*render)(const void* image, QPainter* painter, const QRectF& bounds);

    static constexpr const char* moduleName = "svg";
    static constexpr const char* entrySymbol = "velmora_vector_images";
    using Entry = const ZRVectorImages* (*)();
};
