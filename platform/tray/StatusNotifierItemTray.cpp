/*
 * Publishes one item on the given bus and keeps it registered with the desktop's watcher. The
 * constructor exports the object and claims a service name, then registration runs asynchronously:
 * a successful reply leads to a host query, whose answer decides whether the item counts as
 * embedded. A new watcher owner starts that chain again, while a host coming or going repeats only
 * the query. The setters store state that the adaptor reads on demand, and signal hosts only when
 * something changed.
 */
#include "StatusNotifierItemTray.h"

#include "StatusNotifierItemAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace velmora {

namespace {

// Also bounds the blocking call in hostAvailable, where an unresponsive watcher can hold the
// caller for up to two seconds.
constexpr int watcherCallTimeoutMs = 2000;

// The watcher's interface has the same name as its service, so watcherService serves both as
// destination and as the interface argument of Get.
QDBusMessage watcherPropertyQuery(const char* property)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QLatin1String(StatusNotifierItemTray::watcherService),
        QLatin1String(StatusNotifierItemTray::watcherPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QLatin1String(StatusNotifierItemTray::watcherService) << QLatin1String(property);
    return message;
}

bool boolFromPropertyReply(const QDBusMessage& reply)
{
    // An error, a timeout or an empty answer counts as false.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Get wraps its result in a D-Bus variant, so the bool is unwrapped in two steps.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

// Hosts that reserve room for the label use the guide: the same text with every digit
// a zero, so the item does not change width from one second to the next.
QString guideForLabel(const QString& label)
{
    QString guide = label;
    // "1:47" becomes "0:00"; characters that are not digits stay. The loop detaches the copy, so
    // the caller's string keeps its text.
    for (QChar& c : guide) {
        if (c.isDigit())
            c = QLatin1Char('0');
    }
    return guide;
}

int nextItemNumber()
{
    // Counts from 1 within the process; with the process id in front, a second tray still gets a
    // service name of its own.
    static int count = 0;
    return ++count;
}

} // namespace

StatusNotifierItemTray::StatusNotifierItemTray(QDBusConnection bus, QObject* parent)
    : StatusItem(parent), _bus(std::move(bus))
{
    // The types must be known to QtDBus before the export, since the pixmap and tool tip
    // properties are marshalled through them.
    registerStatusNotifierTypes();
    // Created ahead of the early returns below, because the setters emit through it even when
    // there is no bus.
    _adaptor = new StatusNotifierItemAdaptor(this);
    _serviceName = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(nextItemNumber());
    if (!_bus.isConnected())
        return;
    // The object goes up before the name, so whoever sees the name appear finds the object behind
    // it.
    _exported =
        _bus.registerObject(QLatin1String(itemPath), this, QDBusConnection::ExportAdaptors) &&
        _bus.registerService(_serviceName);
    if (!_exported)
        return;

    // A watcher that restarts (the panel was restarted) forgets every item: register again.
    _watcherWatch = new QDBusServiceWatcher(QLatin1String(watcherService), _bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(_watcherWatch, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                _watcherOwnerChanged(newOwner);
            });
    // Both host signals lead to one slot that asks the watcher afresh: when one of two hosts
    // leaves, the answer is still true.
    _bus.connect(QLatin1String(watcherService), QLatin1String(watcherPath),
                 QLatin1String(watcherService), QStringLiteral("StatusNotifierHostRegistered"),
                 this, SLOT(_hostRegistered()));
    _bus.connect(QLatin1String(watcherService), QLatin1String(watcherPath),
                 QLatin1String(watcherService), QStringLiteral("StatusNotifierHostUnregistered"),
                 this, SLOT(_hostRegistered()));
    _registerWithWatcher();
}

StatusNotifierItemTray::~StatusNotifierItemTray()
{
    if (_exported) {
        _bus.unregisterService(_serviceName);
        _bus.unregisterObject(QLatin1String(itemPath));
    }
}

bool StatusNotifierItemTray::hostAvailable(QDBusConnection bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (!bus.interface()->isServiceRegistered(QLatin1String(watcherService)).value())
        return false;
    const QDBusMessage reply = bus.call(watcherPropertyQuery("IsStatusNotifierHostRegistered"),
                                        QDBus::Block, watcherCallTimeoutMs);
    return boolFromPropertyReply(reply);
}

void StatusNotifierItemTray::setImage(const QImage& image)
{
    setImages({image});
}

void StatusNotifierItemTray::setImages(const QList<QImage>& images)
{
    SniPixmapList pixmaps;
    pixmaps.reserve(images.size());
    for (const QImage& image : images) {
        // Null images are left out, so a list of nothing but null images clears the picture.
        if (!image.isNull())
            pixmaps.append(SniPixmap::fromImage(image));
    }
    // Compares sizes and pixel bytes, so an identical redraw sends hosts no signal.
    if (pixmaps == _pixmaps)
        return;
    _pixmaps = std::move(pixmaps);
    emit _adaptor->NewIcon();
}

void StatusNotifierItemTray::setLabel(const QString& text)
{
    if (text == _label)
        return;
    _label = text;
    // Text and guide are both replaced before the signal, so a property read that follows it sees
    // a matching pair.
    _labelGuide = guideForLabel(text);
    emit _adaptor->XAyatanaNewLabel(_label, _labelGuide);
}

void StatusNotifierItemTray::setToolTip(const QString& title, const QString& description)
{
    if (title == _toolTipTitle && description == _toolTipDescription)
        return;
    _toolTipTitle = title;
    _toolTipDescription = description;
    emit _adaptor->NewToolTip();
}

void StatusNotifierItemTray::_registerWithWatcher()
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QLatin1String(watcherService), QLatin1String(watcherPath), QLatin1String(watcherService),
        QStringLiteral("RegisterStatusNotifierItem"));
    message << _serviceName;
    // As a child of the tray the pending call goes away with it, and the handler cannot run on a
    // destroyed tray.
    auto* call = new QDBusPendingCallWatcher(_bus.asyncCall(message, watcherCallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        _registered = !w->isError();
        if (_registered)
            _checkHost();
        else
            _setEmbedded(false);
    });
}

void StatusNotifierItemTray::_watcherOwnerChanged(const QString& newOwner)
{
    // Cleared at once, so a host signal that arrives before the new registration succeeds starts
    // no query.
    _registered = false;
    if (newOwner.isEmpty())
        _setEmbedded(false);
    else
        _registerWithWatcher();
}

void StatusNotifierItemTray::_hostRegistered()
{
    // Nothing to ask before registration succeeds; its reply runs the query itself.
    if (_registered)
        _checkHost();
}

void StatusNotifierItemTray::_checkHost()
{
    auto* call = new QDBusPendingCallWatcher(
        _bus.asyncCall(watcherPropertyQuery("IsStatusNotifierHostRegistered"),
                       watcherCallTimeoutMs),
        this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // _registered is read again here, since the watcher may have changed owner while the query
        // was under way.
        _setEmbedded(_registered && boolFromPropertyReply(w->reply()));
    });
}

void StatusNotifierItemTray::_setEmbedded(bool embedded)
{
    // Repeated queries often give the same answer; embeddedChanged is emitted for real transitions
    // only.
    if (embedded == _embedded)
        return;
    _embedded = embedded;
    emit embeddedChanged(embedded);
}

} // namespace velmora
