/*
 * Waits in short slices, so that the deadline is checked and, on the application's thread, events
 * are handled between them.
 */
#include "ZRChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

bool ZRChildProcess::waitForFinished(QProcess& child, const QDeadlineTimer& deadline)
{
    QCoreApplication* application = QCoreApplication::instance();
    const bool runsEvents = application && QThread::currentThread() == application->thread();
    while (!child.waitForFinished(runsEvents ? 20 : 500)) {
        // waitForFinished() also returns false for a child that has already ended, for instance
        // during event processing.
        if (child.state() == QProcess::NotRunning)
            return true;
        if (deadline.hasExpired())
            return false;
        if (runsEvents)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}
