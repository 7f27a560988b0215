#pragma once

class QDeadlineTimer;
class QProcess;

// Waiting for a program the kit runs as a child (the system's curl, a hand-over
// command): while it runs, the Qt event loop keeps running without user input when this
// is the interface thread, as it does for the libcurl transport, so windows repaint.
class ZRChildProcess
{
public:
    // True when the child ended before the deadline.
    static bool waitForFinished(QProcess& child, const QDeadlineTimer& deadline);
};
