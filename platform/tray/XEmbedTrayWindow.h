#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QRasterWindow>

#include <cstdint>
#include <utility>

namespace velmora {

// The little window that an XEmbed tray swallows. Every pixel of it is ours and drawn
// on every change, whatever room the tray gives it: where the pill leaves space the
// tray's own background shows, either through an alpha channel the tray composites (a
// tray that offers a visual with alpha, as xfce4-panel does) or, in a tray without one,
// copied from the tray's background (ParentRelative) under the pill. Nothing of an
// earlier picture (a highlight, a larger pill) can stay behind.
class XEmbedTrayWindow : public QRasterWindow
{
    Q_OBJECT
public:
    XEmbedTrayWindow(const QSize& requestedSize, bool alpha);
    ~XEmbedTrayWindow() override;

    bool hasAlpha() const { return _alpha; }
    // Asks the tray for this size through WM_NORMAL_HINTS, which trays size icons by and
    // watch for changes. Only a window not yet in a tray is resized: the tray alone sizes
    // the windows it holds, and a resize of ours would leave Qt believing in a size the
    // tray never gave.
    void setRequestedSize(const QSize& logicalSize, bool resizeToo);

    // Picks the image whose device pixel ratio suits this window. False when nothing
    // changed.
    bool setImages(const QList<QImage>& images);
    // The picture shown, patches placed since the last image included.
    QImage image();

    // Patches kept as pixmaps on the X server, placed with a copy request (see
    // StatusItem::keepPatch). Only for an image that fills the window exactly, from a
    // window the server draws into directly.
    bool keepPatch(quint64 key, const QImage& patch);
    bool placePatch(quint64 key, const QPoint& topLeft);

signals:
    void primaryClicked(const QPoint& globalPos);
    void secondaryClicked(const QPoint& globalPos);
    void resized();
    void pointerEntered();
    void pointerLeft();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The whole window's pixels: the image, centred, over what lies beneath it.
    QImage _picture();
    // Without alpha: lets the server paint the tray's background into the window and
    // reads it back, once for each size and exposure.
    void _readBackground();
    // Puts the picture straight onto the shown window, past Qt's repaint: the picture
    // changes every second and nothing else in the window does. False when the window
    // cannot take it that way (not shown yet, an unusual visual); then it is repainted.
    bool _putImage();
    bool _canPut();
    void _ensureGraphicsContext();
    void _applyPlacedPatches();
    void _forgetPatches();

    const bool _alpha;
    QImage _image;
    QImage _background; // without alpha: the tray beneath us, at the window's size
    std::uint32_t _graphicsContext = 0;
    std::uint8_t _depth = 0; // of the window's visual; 0 until asked, 1 when unusable

    struct Patch
    {
        std::uint32_t pixmap = 0;
        QImage image; // to bring _image up to date when the window is repainted
    };
    QHash<quint64, Patch> _patches;
    QList<std::pair<quint64, QPoint>> _placed; // since _image was given, in order
};

} // namespace velmora
