#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Our own images, drawn as SVG and kept in the program's resources: "TimeWellLeft",
// "TimeWellFill", "TimeWellRight", "HeartbeatBeating", "HeartbeatStopped" and the
// application icon "Velmora". They are rendered for the device pixel ratio of the
// surface they are drawn on, so they stay sharp on high-density screens.
class ZRImageLibrary
{
public:
    static bool hasImageNamed(const QString& name);
    // The image's own size in logical pixels; empty for an unknown name.
    static QSizeF sizeOfImageNamed(const QString& name);
    // The image rendered to exactly this logical size at this pixel ratio (cached).
    static QPixmap pixmapNamed(const QString& name, const QSize& size, qreal devicePixelRatio);

    static void drawImage(QPainter& painter, const QString& name, const QRectF& target,
                          qreal opacity = 1.0);
    // A horizontal three-part image: the caps keep their width (scaled to the height),
    // the middle is stretched between them.
    static void drawThreePartImage(QPainter& painter, const QRectF& target, const QString& left,
                                   const QString& fill, const QString& right);

    // The application icon, drawn at each size the first time something shows it.
    static QIcon applicationIcon();
    // Makes it every window's and alert's icon, unless it is already. The program does this
    // once its pill is up, since a window made while it is set (the pill's own) draws every
    // size of it at once; an alert that comes earlier does it first.
    static void useApplicationIcon();
};
