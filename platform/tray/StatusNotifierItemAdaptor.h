/*
 * Declares the object that QtDBus exports for the tray item: its properties can be read over the
 * bus, its public slots are callable methods and its signals are broadcast to hosts. Fixed answers
 * are given inline, while picture, tool tip and label come from the tray. The tray updates its own
 * fields first and then emits the matching signal, so a host that reads the property in response
 * gets the new value.
 */
#pragma once

#include "StatusNotifierTypes.h"

#include <QDBusAbstractAdaptor>

namespace velmora {

class StatusNotifierItemTray;

// The org.kde.StatusNotifierItem interface of a StatusNotifierItemTray. Property reads
// come from the tray; method calls are handed back to it after the call returns, so a
// menu opened from them never runs inside the D-Bus dispatch.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ emptyString)
    Q_PROPERTY(QString IconName READ emptyString)
    Q_PROPERTY(velmora::SniPixmapList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyString)
    Q_PROPERTY(velmora::SniPixmapList OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyString)
    Q_PROPERTY(velmora::SniPixmapList AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ emptyString)
    Q_PROPERTY(velmora::SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)
    Q_PROPERTY(uint XAyatanaOrderingIndex READ orderingIndex)

public:
    // The tray becomes the QObject parent, which is how QtDBus finds the adaptor and what deletes
    // it together with the tray.
    explicit StatusNotifierItemAdaptor(StatusNotifierItemTray* tray);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("velmora"); }
    QString title() const { return QStringLiteral("Velmora"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    // Shared getter for the text properties this item leaves blank, such as IconName; the picture
    // goes out through IconPixmap.
    QString emptyString() const { return {}; }
    SniPixmapList iconPixmap() const;
    SniPixmapList noPixmaps() const { return {}; }
    SniToolTip toolTip() const;
    bool itemIsMenu() const { return false; }
    QString label() const;
    QString labelGuide() const;
    uint orderingIndex() const { return 0; }

public slots:
    // Slot names and argument types form the D-Bus methods, so renaming one breaks the hosts that
    // call it.
    void Activate(int x, int y);
    void ContextMenu(int x, int y);
    void SecondaryActivate(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    // Signals without arguments only say that something changed, and the host has to read the
    // property; XAyatanaNewLabel brings text and guide along.
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void XAyatanaNewLabel(const QString& label, const QString& guide);

private:
    // Used without a null check, so the constructor needs a real tray.
    StatusNotifierItemTray* _tray;
};

} // namespace velmora
