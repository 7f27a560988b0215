#include "IdleServiceDouble.h"

#include <QDBusMessage>
#include <QThread>

#include <utility>

IdleServiceDouble::IdleServiceDouble(QString interface, QString member, Answer answer)
    : m_interface(std::move(interface)), m_member(std::move(member)), m_answer(std::move(answer))
{
}

IdleServiceDouble::~IdleServiceDouble()
{
    if (m_thread != nullptr) {
        m_bus.unregisterService(m_service);
        m_bus.unregisterObject(m_path);
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
    for (std::thread& answer : m_lateAnswers)
        answer.join();
}

bool IdleServiceDouble::publish(QDBusConnection bus, const QString& service, const QString& path)
{
    m_bus = bus;
    m_service = service;
    m_path = path;
    m_thread = new QThread;
    moveToThread(m_thread);
    m_thread->start();
    return bus.registerVirtualObject(path, this) && bus.registerService(service);
}

QString IdleServiceDouble::introspect(const QString&) const
{
    return QString();
}

bool IdleServiceDouble::handleMessage(const QDBusMessage& message,
                                      const QDBusConnection& connection)
{
    if (message.interface() != m_interface || message.member() != m_member)
        return false;
    ++m_calls;
    const QDBusMessage reply =
        m_answer.errorName.isEmpty()
            ? message.createReply(m_answer.value)
            : message.createErrorReply(m_answer.errorName, QStringLiteral("refused"));
    if (m_answer.delayMs <= 0)
        return connection.send(reply);
    // Answer late from a thread of its own, leaving the bus free meanwhile.
    m_lateAnswers.emplace_back([connection, reply, delay = m_answer.delayMs] {
        QThread::msleep(delay);
        connection.send(reply);
    });
    return true;
}
