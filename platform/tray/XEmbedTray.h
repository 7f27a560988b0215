#pragma once

#include "StatusItem.h"
#include "X11SystemTray.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>

namespace velmora {

class TrayToolTip;
class XEmbedTrayWindow;

// Our own XEmbed tray icon: a window that asks the tray manager to dock it
// (_NET_SYSTEM_TRAY_OPCODE, SYSTEM_TRAY_REQUEST_DOCK) and asks for the pill's size; the
// tray decides the size it gets (xfce4-panel's square icons, a vertical panel), and
// the pill is drawn for that. Qt's own tray icon would squeeze the pill into a square.
// Docks again when a new tray manager appears, and shows its own tool tip.
class XEmbedTray : public StatusItem, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit XEmbedTray(const QSize& preferredSize, QObject* parent = nullptr);
    ~XEmbedTray() override;

    // True on the xcb platform while a tray manager owns the selection of our screen.
    static bool trayManagerPresent();

    QString kind() const override { return QStringLiteral("XEmbed"); }
    void setImage(const QImage& image) override;
    void setImages(const QList<QImage>& images) override;
    QList<qreal> devicePixelRatios() const override; // the one of our window's screen
    bool keepPatch(quint64 key, const QImage& patch) override;
    bool placePatch(quint64 key, const QPoint& topLeft) override;
    void setLabel(const QString& text) override;
    void setToolTip(const QString& title, const QString& description) override;
    bool isEmbedded() const override { return _embedded; }
    QSize slotSize() const override;
    void setPreferredSize(const QSize& logicalSize) override;
    QRect globalGeometry() const override;

    std::uint32_t windowId() const;
    bool hasAlpha() const; // drawn through the tray's visual with alpha
    TrayToolTip& toolTip() const { return *_toolTip; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void _makeWindow();
    void _replaceWindow();
    // The preferred size as this tray would take it: a vertical tray gets a square.
    QSize _requestedSize() const;
    void _readHints();
    bool _dock();
    void _lostManager();
    void _unmap();
    void _setEmbedded(bool embedded);

    std::unique_ptr<XEmbedTrayWindow> _window;
    QList<QImage> _images; // kept for a window made anew
    std::uint32_t _manager = 0;
    X11SystemTray::ManagerHints _hints;
    QSize _preferredSize;
    bool _embedded = false;
    std::unique_ptr<TrayToolTip> _toolTip;
};

} // namespace velmora
