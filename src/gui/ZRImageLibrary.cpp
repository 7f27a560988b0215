#include "ZRImageLibrary.h"

#include "LazyModule.h"
#include "ZRVectorImages.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

// Outside any namespace, as the resource system wants it.
static void initImageResources()
{
    Q_INIT_RESOURCE(velmora_images);
}

namespace {

// Qt's SVG renderer, from its module; nullptr when it cannot be opened (the log says
// why), and then no image is drawn.
const ZRVectorImages* vectorImages()
{
    static const ZRVectorImages* table = [] {
        const auto entry = reinterpret_cast<ZRVectorImages::Entry>(velmora::LazyModule::resolve(
            ZRVectorImages::moduleName, ZRVectorImages::entrySymbol, nullptr));
        return entry ? entry() : nullptr;
    }();
    return table;
}

// An image of ours, read once; nullptr when there is none of that name.
const void* imageNamed(const QString& name)
{
    static QHash<QString, const void*> images;
    static const bool initialised = (initImageResources(), true);
    Q_UNUSED(initialised);
    auto it = images.constFind(name);
    if (it == images.constEnd()) {
        const ZRVectorImages* vector = vectorImages();
        it = images.insert(name, vector ? vector->load(QStringLiteral(":/images/%1.svg").arg(name))
                                        : nullptr);
    }
    return *it;
}

// Pictures are cached per size and ratio; the few sizes in use keep this small.
constexpr qsizetype maximumCachedPixmaps = 64;

// How many device pixels one of our logical pixels covers where the painter draws: the
// surface's pixel ratio (also when a widget is rendered into an image of another ratio)
// with any scaling the painter applies.
qreal ratioOf(const QPainter& painter)
{
    const QTransform toDevice = painter.deviceTransform();
    const qreal scale = std::hypot(toDevice.m11(), toDevice.m12());
    return scale > 0 ? scale : 1.0;
}

QPixmap rendered(const void* image, const QSize& size, qreal devicePixelRatio)
{
    QPixmap pixmap(
        QSize(qCeil(size.width() * devicePixelRatio), qCeil(size.height() * devicePixelRatio)));
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        vectorImages()->render(image, &painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace

bool ZRImageLibrary::hasImageNamed(const QString& name)
{
    return imageNamed(name) != nullptr;
}

QSizeF ZRImageLibrary::sizeOfImageNamed(const QString& name)
{
    const void* image = imageNamed(name);
    return image ? vectorImages()->naturalSize(image) : QSizeF();
}

QPixmap ZRImageLibrary::pixmapNamed(const QString& name, const QSize& size, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    const void* image = imageNamed(name);
    if (!image || size.isEmpty())
        return {};
    const QString key = QStringLiteral("%1|%2x%3|%4")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(devicePixelRatio);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const QPixmap pixmap = rendered(image, size, devicePixelRatio);
    if (cache.size() >= maximumCachedPixmaps)
        cache.clear();
    cache.insert(key, pixmap);
    return pixmap;
}

void ZRImageLibrary::drawImage(QPainter& painter, const QString& name, const QRectF& target,
                               qreal opacity)
{
    const QSize size(qRound(target.width()), qRound(target.height()));
    const QPixmap pixmap = pixmapNamed(name, size, ratioOf(painter));
    if (pixmap.isNull())
        return;
    const qreal previousOpacity = painter.opacity();
    painter.setOpacity(previousOpacity * opacity);
    painter.drawPixmap(QRectF(target.topLeft(), QSizeF(size)), pixmap, QRectF(pixmap.rect()));
    painter.setOpacity(previousOpacity);
}

void ZRImageLibrary::drawThreePartImage(QPainter& painter, const QRectF& target,
                                        const QString& left, const QString& fill,
                                        const QString& right)
{
    const auto capWidth = [&](const QString& name) {
        const QSizeF natural = sizeOfImageNamed(name);
        if (natural.isEmpty())
            return 0.0;
        return std::round(natural.width() * target.height() / natural.height());
    };
    const qreal leftWidth = std::min(capWidth(left), target.width() / 2);
    const qreal rightWidth = std::min(capWidth(right), target.width() - leftWidth);
    const qreal middle = target.width() - leftWidth - rightWidth;
    drawImage(painter, left, QRectF(target.left(), target.top(), leftWidth, target.height()));
    if (middle > 0)
        drawImage(painter, fill,
                  QRectF(target.left() + leftWidth, target.top(), middle, target.height()));
    drawImage(painter, right,
              QRectF(target.right() - rightWidth, target.top(), rightWidth, target.height()));
}

namespace {

constexpr int applicationIconSides[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The application icon at each of its sizes, drawn from its SVG whenever a window or an
// alert asks for it rather than when it is set at start. Nothing is kept, neither here
// nor in Qt's pixmap cache: a window hands its icon to the window system once, and every
// size held would cost a third of a megabyte for as long as the program runs.
class ApplicationIconEngine : public QIconEngine
{
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        picture.setDevicePixelRatio(ratio);
        QRect target(QPoint(), (QSizeF(picture.size()) / ratio).toSize());
        target.moveCenter(rect.center());
        painter->drawPixmap(target, picture);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = coveringSide(size);
        return QSize(side, side).scaled(size.boundedTo(QSize(side, side)), Qt::KeepAspectRatio);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const void* image = imageNamed(QStringLiteral("Velmora"));
        if (!image || size.isEmpty())
            return {};
        const int side = coveringSide(size);
        QPixmap picture = rendered(image, QSize(side, side), 1.0);
        // Other modes look as Qt draws them (kept in its pixmap cache, as any icon's are).
        if (mode != QIcon::Normal)
            return QIcon(picture).pixmap(size, 1.0, mode, state);
        if (side > size.width() || side > size.height())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return picture;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const int side : applicationIconSides)
                sizes.append(QSize(side, side));
        }
        return sizes;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("ZRApplicationIcon"); }
    QIconEngine* clone() const override { return new ApplicationIconEngine; }

private:
    // The smallest of the icon's sizes that covers the size asked for, as an icon of
    // pixmaps at those sizes would choose; the largest when none does.
    static int coveringSide(const QSize& size)
    {
        const int wanted = std::max(size.width(), size.height());
        for (const int side : applicationIconSides) {
            if (side >= wanted)
                return side;
        }
        return applicationIconSides[std::size(applicationIconSides) - 1];
    }
};

} // namespace

QIcon ZRImageLibrary::applicationIcon()
{
    return QIcon(new ApplicationIconEngine);
}

void ZRImageLibrary::useApplicationIcon()
{
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(applicationIcon());
}
