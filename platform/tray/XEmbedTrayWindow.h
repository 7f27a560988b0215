#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRasterWindow>

#include <cstdint>

namespace velmora {

// The little window that an XEmbed tray swallows: it shows the pill image centred in
// whatever room the tray gives it, and is shaped to the pill so the tray's own
// background shows around the rounded corners.
class XEmbedTrayWindow : public QRasterWindow
{
    Q_OBJECT
public:
    explicit XEmbedTrayWindow(const QSize& logicalSize);
    ~XEmbedTrayWindow() override;

    // Picks the image whose device pixel ratio suits this window. False when nothing
    // changed.
    bool setImages(const QList<QImage>& images);
    QImage image() const { return _image; }

signals:
    void primaryClicked(const QPoint& globalPos);
    void secondaryClicked(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint _imageOrigin() const;
    void _updateMask();
    // Puts the image straight onto the shown window, past Qt's repaint: the picture
    // changes every second and nothing else in the window does. False when the window
    // cannot take it that way (not shown yet, an unusual visual); then it is repainted.
    bool _putImage();

    QImage _image;
    // The opaque pixels and origin the window is shaped to: the text changes every
    // second, the shape seldom, and a new shape costs a round of work and X requests.
    QByteArray _shapedTo;
    QPoint _shapedAt;
    bool _shaped = false;
    std::uint32_t _graphicsContext = 0;
    std::uint8_t _depth = 0; // of the window's visual; 0 until asked
    QImage _put;             // the pixels last put on the window, and where
    QPoint _putAt;
};

} // namespace velmora
