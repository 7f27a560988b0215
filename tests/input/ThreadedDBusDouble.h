#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QThread>

// A stand-in for a desktop service on a private bus: answers every message to its
// path (and below it) in handleMessage(), from a thread of its own, so that a caller
// blocking on the bus in the test's thread still gets its answer.
class ThreadedDBusDouble : public QDBusVirtualObject
{
public:
    ThreadedDBusDouble() = default;
    ~ThreadedDBusDouble() override;

    // Registers under service and path on bus; false when either is taken.
    bool publish(const QDBusConnection& bus, const QString& service, const QString& path);

    QString introspect(const QString&) const override { return QString(); }

protected:
    // Takes the double off the bus and stops its thread; derived doubles call it first
    // in their destructor, so no message reaches a half-destroyed double.
    void unpublish();
    QDBusConnection bus() const { return _bus; }

private:
    QThread* _thread = nullptr;
    QDBusConnection _bus{QString()};
    QString _service;
    QString _path;
};
