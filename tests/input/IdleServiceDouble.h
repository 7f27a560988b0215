#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

// Stands in for a desktop's idle service on a private bus: answers one method on one
// object with a fixed value, an error, or not in time. No desktop with these services
// runs here, so the double takes their place; the D-Bus traffic is real.
class IdleServiceDouble : public QDBusVirtualObject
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

    // Registers under service and path on bus; false when either is taken. The double
    // then answers from a thread of its own, so a caller that blocks on the bus in the
    // test's thread gets its answer.
    bool publish(QDBusConnection bus, const QString& service, const QString& path);

    int callCount() const { return m_calls; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QString m_interface;
    QString m_member;
    Answer m_answer;
    std::atomic<int> m_calls{0};
    std::vector<std::thread> m_lateAnswers;
    QThread* m_thread = nullptr;
    QDBusConnection m_bus{QString()};
    QString m_service;
    QString m_path;
};
