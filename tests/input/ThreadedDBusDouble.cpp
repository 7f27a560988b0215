#include "ThreadedDBusDouble.h"

ThreadedDBusDouble::~ThreadedDBusDouble()
{
    unpublish();
}

void ThreadedDBusDouble::unpublish()
{
    if (_thread == nullptr)
        return;
    _bus.unregisterService(_service);
    _bus.unregisterObject(_path, QDBusConnection::UnregisterTree);
    _thread->quit();
    _thread->wait();
    delete _thread;
    _thread = nullptr;
}

bool ThreadedDBusDouble::publish(const QDBusConnection& bus, const QString& service,
                                 const QString& path)
{
    _bus = bus;
    _service = service;
    _path = path;
    // Registered first (that gives the double children of its own), then moved with
    // them to the thread that answers.
    const bool registered = _bus.registerVirtualObject(path, this, QDBusConnection::SubPath) &&
                            _bus.registerService(service);
    _thread = new QThread;
    moveToThread(_thread);
    _thread->start();
    return registered;
}
