#include "ThreadedDBusDouble.h"

ThreadedDBusDouble::~ThreadedDBusDouble()
{
    unpublish();
}

void ThreadedDBusDouble::unpublish()
{
    if (m_thread == nullptr)
        return;
    m_bus.unregisterService(m_service);
    m_bus.unregisterObject(m_path, QDBusConnection::UnregisterTree);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

bool ThreadedDBusDouble::publish(const QDBusConnection& bus, const QString& service,
                                 const QString& path)
{
    m_bus = bus;
    m_service = service;
    m_path = path;
    // Registered first (that gives the double children of its own), then moved with
    // them to the thread that answers.
    const bool registered = m_bus.registerVirtualObject(path, this, QDBusConnection::SubPath) &&
                            m_bus.registerService(service);
    m_thread = new QThread;
    moveToThread(m_thread);
    m_thread->start();
    return registered;
}
