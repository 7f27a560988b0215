#pragma once

#include "PrivateSessionBus.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// The real velmora program on an X display, in this test's home and settings, on a
// session bus of its own: tests run side by side, and a second program on a shared bus
// would hand over to the first and quit.
class RealProgram
{
public:
    explicit RealProgram(const QString& display);
    ~RealProgram();

    bool start();
    // Ends it the way a desktop session does (SIGTERM); true when it quit by itself.
    bool terminate();
    QByteArray output() const { return _output; }

    // Runs xdotool on the program's display; true when it exited with 0.
    bool xdotool(const QStringList& arguments, QByteArray* out = nullptr) const;
    // Waits until count visible windows titled "Velmora" are on the display.
    bool waitForWindows(int count, int milliseconds = 15000) const;

private:
    QString _display;
    PrivateSessionBus _bus;
    QProcess _process;
    QByteArray _output;
};
