#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

// How long a test waits for what normally takes a moment (a window to map, a daemon to
// answer, a program to end): long enough for a machine whose cores are all busy with other
// work. Only a test that fails waits it out.
inline constexpr int patienceMs = 60000;

// Asks `done` until it answers true or the time is up, and answers the last answer. The
// thread's events keep flowing meanwhile when there is an application, so that the test
// program goes on answering its X server and its bus (a tray host waits for it to).
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = patienceMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        if (QCoreApplication::instance() &&
            QCoreApplication::instance()->thread() == QThread::currentThread())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}
