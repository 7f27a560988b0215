#include "DBusIdleTimeSource.h"

#include <QDBusMessage>
#include <QMetaType>

#include <utility>

namespace velmora {

DBusIdleTimeSource::DBusIdleTimeSource(const QDBusConnection& bus, Method method, QString name)
    : _bus(bus), _method(std::move(method)), _name(std::move(name))
{
    // Asking once tells apart a service that is present and implements the method from
    // one that is absent or refuses (GNOME Shell owns org.freedesktop.ScreenSaver
    // without this method; KDE refuses it on Wayland).
    _available = _bus.isConnected() && DBusIdleTimeSource::idleSeconds().has_value();
}

QString DBusIdleTimeSource::name() const
{
    return _name;
}

bool DBusIdleTimeSource::isAvailable() const
{
    return _available;
}

std::optional<double> DBusIdleTimeSource::idleSeconds()
{
    if (!_bus.isConnected())
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(_method.service, _method.path,
                                                             _method.interface, _method.member);
    const QDBusMessage reply = _bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;

    const QVariant value = reply.arguments().constFirst();
    switch (value.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::LongLong:
        break;
    default:
        return std::nullopt; // a string or a structure is not an idle time
    }
    const qlonglong milliseconds = value.toLongLong();
    if (milliseconds < 0)
        return std::nullopt;
    return static_cast<double>(milliseconds) / 1000.0;
}

} // namespace velmora
