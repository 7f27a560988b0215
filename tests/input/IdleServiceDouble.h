#pragma once

#include "ThreadedDBusDouble.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

// Stands in for a desktop's idle service: answers one method with a fixed value, an
// error, or not in time. No desktop with these services runs here; the D-Bus traffic
// is real.
class IdleServiceDouble : public ThreadedDBusDouble
{
public:
    struct Answer
    {
        QVariant value;    // sent as the single reply argument when errorName is empty
        QString errorName; // an error reply instead
        int delayMs = 0;   // wait this long before answering

        static Answer with(QVariant value) { return {std::move(value), QString(), 0}; }
        static Answer refusal(QString errorName) { return {QVariant(), std::move(errorName), 0}; }
        static Answer late(QVariant value, int delayMs)
        {
            return {std::move(value), QString(), delayMs};
        }
    };

    IdleServiceDouble(QString interface, QString member, Answer answer);
    ~IdleServiceDouble() override;

    int callCount() const { return _calls; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QString _interface;
    QString _member;
    Answer _answer;
    std::atomic<int> _calls{0};
    std::vector<std::thread> _lateAnswers;
};
