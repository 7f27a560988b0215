#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The real velmora program on an X display, in this test's home and settings.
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
    QProcess _process;
    QByteArray _output;
};
