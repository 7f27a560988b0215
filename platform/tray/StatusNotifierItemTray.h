#pragma once

#include "StatusItem.h"
#include "StatusNotifierTypes.h"

#include <QDBusConnection>

class QDBusServiceWatcher;

namespace velmora {

class StatusNotifierItemAdaptor;

// Our own StatusNotifierItem on the session bus. It exports the pill as a square
// IconPixmap, the time as the Ayatana label and the project, its time and the clock's
// state as the ToolTip, and has no Menu: Activate asks for the status menu, ContextMenu
// for Edit Time. The hosts in use (xfce4-panel, Plasma, the GNOME AppIndicator
// extension) draw every icon into a square and pick the largest image they are offered,
// so a wide pill would come out a few pixels high.
class StatusNotifierItemTray : public StatusItem
{
    Q_OBJECT
public:
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* watcherPath = "/StatusNotifierWatcher";
    static constexpr const char* itemPath = "/StatusNotifierItem";
    static constexpr int iconSize = 22; // logical; sent at each device pixel ratio

    explicit StatusNotifierItemTray(QDBusConnection bus = QDBusConnection::sessionBus(),
                                    QObject* parent = nullptr);
    ~StatusNotifierItemTray() override;

    // True when a watcher with a registered host is on the bus right now.
    static bool hostAvailable(QDBusConnection bus = QDBusConnection::sessionBus());

    QString kind() const override { return QStringLiteral("StatusNotifierItem"); }
    void setImage(const QImage& image) override;
    void setImages(const QList<QImage>& images) override;
    void setLabel(const QString& text) override;
    void setToolTip(const QString& title, const QString& description) override;
    bool isEmbedded() const override { return _embedded; }
    QSize slotSize() const override { return {iconSize, iconSize}; }

    QString serviceName() const { return _serviceName; }
    bool isExported() const { return _exported; }

private slots:
    void _hostRegistered(); // also on unregistration: the answer is asked again

private:
    friend class StatusNotifierItemAdaptor;

    void _registerWithWatcher();
    void _watcherOwnerChanged(const QString& newOwner);
    void _checkHost();
    void _setEmbedded(bool embedded);

    QDBusConnection _bus;
    StatusNotifierItemAdaptor* _adaptor = nullptr; // owned by this object (QObject child)
    QDBusServiceWatcher* _watcherWatch = nullptr;
    QString _serviceName;
    bool _exported = false;
    bool _registered = false;
    bool _embedded = false;

    SniPixmapList _pixmaps;
    QString _label;
    QString _labelGuide;
    QString _toolTipTitle;
    QString _toolTipDescription;
};

} // namespace velmora
