#pragma once

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

// An X server of the test's own (Xvfb) on a display number nobody holds: Xvfb picks it
// itself (-displayfd), so tests that start at the same moment never share a display, and
// input one of them sends cannot reach another. Stopped when destroyed.
class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    ~XvfbDisplay() { stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    static bool isInstalled();

    // Answers once the server takes connections. extraArguments such as
    // {"-extension", "MIT-SCREEN-SAVER"}. False with why() when it did not start.
    bool start(const QSize& screen = QSize(1024, 768), const QStringList& extraArguments = {});
    void stop();
    QString why() const { return _why; }

    QString display() const { return _display; } // ":N", empty when not running

    // Runs xdotool against this display; true when it exited with 0.
    bool xdotool(const QStringList& arguments) const;

private:
    QProcess _server;
    QString _display;
    QString _why;
};
