#pragma once

#include "StatusItem.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>

namespace velmora {

class XEmbedTrayWindow;

// Our own XEmbed tray icon: a window of the pill's size that asks the tray manager to
// dock it (_NET_SYSTEM_TRAY_OPCODE, SYSTEM_TRAY_REQUEST_DOCK). Qt's own tray icon would
// squeeze the pill into a square. Docks again when a new tray manager appears.
class XEmbedTray : public StatusItem, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit XEmbedTray(const QSize& logicalSize, QObject* parent = nullptr);
    ~XEmbedTray() override;

    // True on the xcb platform while a tray manager owns the selection of our screen.
    static bool trayManagerPresent();

    QString kind() const override { return QStringLiteral("XEmbed"); }
    void setImage(const QImage& image) override;
    void setImages(const QList<QImage>& images) override;
    QList<qreal> devicePixelRatios() const override; // the one of our window's screen
    void setLabel(const QString& text) override;
    void setToolTip(const QString& text) override;
    bool isEmbedded() const override { return _embedded; }

    std::uint32_t windowId() const;
    QString toolTip() const { return _toolTip; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void _makeWindow(const QSize& logicalSize);
    void _replaceDestroyedWindow();
    bool _dock();
    void _lostManager();
    void _unmap();
    void _setEmbedded(bool embedded);

    std::unique_ptr<XEmbedTrayWindow> _window;
    QList<QImage> _images; // kept for a window made anew
    std::uint32_t _manager = 0;
    bool _embedded = false;
    QString _toolTip;
};

} // namespace velmora
