#include "IdleServiceDouble.h"

#include <QDBusMessage>
#include <QThread>

IdleServiceDouble::IdleServiceDouble(QString interface, QString member, Answer answer)
    : m_interface(std::move(interface)), m_member(std::move(member)), m_answer(std::move(answer))
{
}

IdleServiceDouble::~IdleServiceDouble()
{
    unpublish();
    for (std::thread& answer : m_lateAnswers)
        answer.join();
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
