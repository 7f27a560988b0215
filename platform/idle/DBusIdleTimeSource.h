#pragma once

#include "IdleTimeSource.h"

#include <QDBusConnection>
#include <QString>

namespace velmora {

// A desktop service that answers the idle time in milliseconds from one D-Bus method
// without arguments. The call blocks for at most a short time-out: it runs once per
// housekeeping tick on the interface thread.
class DBusIdleTimeSource : public IdleTimeSource
{
public:
    struct Method
    {
        QString service;
        QString path;
        QString interface;
        QString member;
    };

    DBusIdleTimeSource(const QDBusConnection& bus, Method method, QString name);

    QString name() const override;
    bool isAvailable() const override;
    std::optional<double> idleSeconds() override;

    // Longest wait for one answer.
    static constexpr int callTimeoutMs = 500;

private:
    QDBusConnection _bus;
    Method _method;
    QString _name;
    bool _available = false;
};

} // namespace velmora
