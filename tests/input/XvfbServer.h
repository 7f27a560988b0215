#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// An Xvfb of the test's own on a free display (Xvfb picks it with -displayfd), so
// input sent by other tests on a shared display cannot reach it.
class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // extraArguments such as {"-extension", "MIT-SCREEN-SAVER"}.
    bool start(const QStringList& extraArguments = {});
    void stop();

    QString display() const { return m_display; } // ":N", empty when not running

    // Runs xdotool against this display; true when it exited with 0.
    bool xdotool(const QStringList& arguments) const;

    static bool isInstalled();

private:
    pid_t m_pid = 0;
    QString m_display;
};
