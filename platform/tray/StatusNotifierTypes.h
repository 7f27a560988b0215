#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

class QImage;

namespace velmora {

// One image of a StatusNotifierItem: D-Bus "(iiay)", ARGB32 pixels in network byte order.
struct SniPixmap
{
    int width = 0;
    int height = 0;
    QByteArray bytes;

    static SniPixmap fromImage(const QImage& image);
    bool operator==(const SniPixmap& other) const = default;
};
using SniPixmapList = QList<SniPixmap>;

// The tool tip of a StatusNotifierItem: D-Bus "(sa(iiay)ss)".
struct SniToolTip
{
    QString iconName;
    SniPixmapList pixmaps;
    QString title;
    QString description;
};

// Makes the two types known to QtDBus; safe to call more than once.
void registerStatusNotifierTypes();

QDBusArgument& operator<<(QDBusArgument& argument, const SniPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, SniPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const SniToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, SniToolTip& toolTip);

} // namespace velmora

Q_DECLARE_METATYPE(velmora::SniPixmap)
Q_DECLARE_METATYPE(velmora::SniToolTip)
