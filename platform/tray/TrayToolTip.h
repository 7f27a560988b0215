#pragma once

#include <QRasterWindow>
#include <QRect>
#include <QString>
#include <QTimer>

namespace velmora {

// The tool tip of an XEmbed tray icon, which the tray does not show for us: a title in
// bold over a description, in the desktop's tool tip colours, shown a moment after the
// pointer comes to rest on the icon and hidden when it leaves or clicks. Its text may
// change while it is shown (the time runs on).
class TrayToolTip : public QRasterWindow
{
    Q_OBJECT
public:
    TrayToolTip();

    void setText(const QString& title, const QString& description);
    QString title() const { return _title; }
    QString description() const { return _description; }

    // The pointer came onto the icon, which lies at anchor (logical screen pixels): the
    // tip opens after the usual delay, beside the icon on the side with room.
    void pointerEntered(const QRect& anchor);
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _open();
    QSize _contentSize() const;
    void _place();

    QString _title;
    QString _description;
    QRect _anchor;
    QTimer _delay;
};

} // namespace velmora
