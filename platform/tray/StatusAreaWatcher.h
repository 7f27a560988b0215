#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

namespace velmora {

// Tells when a status area appears after the program found none: a StatusNotifier host
// on the session bus, or an X11 tray manager. Then StatusItem::create() succeeds.
class StatusAreaWatcher : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit StatusAreaWatcher(QObject* parent = nullptr,
                               QDBusConnection bus = QDBusConnection::sessionBus());
    ~StatusAreaWatcher() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void statusAreaAppeared();

private slots:
    void _hostRegistered();

private:
    QDBusConnection _bus;
    QDBusServiceWatcher* _watcherWatch = nullptr;
};

} // namespace velmora
