/*
 * Matches calls against one interface and member, counts them, and sends the configured value or
 * error, either at once or from a separate thread that the destructor joins.
 */
#include "IdleServiceDouble.h"

#include <QDBusMessage>
#include <QThread>

IdleServiceDouble::IdleServiceDouble(QString interface, QString member, Answer answer)
    : _interface(std::move(interface)), _member(std::move(member)), _answer(std::move(answer))
{
}

IdleServiceDouble::~IdleServiceDouble()
{
    // Comes before the joins so that no further call adds to _lateAnswers while the loop walks it.
    unpublish();
    for (std::thread& answer : _lateAnswers)
        answer.join();
}

bool IdleServiceDouble::handleMessage(const QDBusMessage& message,
                                      const QDBusConnection& connection)
{
    if (message.interface() != _interface || message.member() != _member)
        return false;
    // Counted before the answer is chosen, so refused and late calls count too.
    ++_calls;
    const QDBusMessage reply =
        _answer.errorName.isEmpty()
            ? message.createReply(_answer.value)
            : message.createErrorReply(_answer.errorName, QStringLiteral("refused"));
    if (_answer.delayMs <= 0)
        return connection.send(reply);
    // Answer late from a thread of its own, leaving the bus free meanwhile.
    _lateAnswers.emplace_back([connection, reply, delay = _answer.delayMs] {
        QThread::msleep(delay);
        connection.send(reply);
    });
    return true;
}
