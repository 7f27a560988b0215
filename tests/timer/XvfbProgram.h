#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A private X display (Xvfb) and session bus, the program under test started on them with
// its own home folder, and the X tools (xdotool, xprop, import) pointed at that display.
// Everything started here is stopped when the object goes.
class XvfbProgram
{
public:
    XvfbProgram();
    ~XvfbProgram();

    // The tools this needs; empty when all are installed, else the missing ones.
    static QStringList missingTools();

    bool start(QString* why); // the display and the bus
    QString home() const { return _home.path(); }
    QString display() const { return _display; }

    // A helper on the display (a tray, say), stopped with everything else.
    bool startHelper(const QString& program, const QStringList& arguments);

    // The program, with HOME and the XDG folders in home(), on the X11 platform plugin.
    bool launch(const QString& executable, QString* why);
    QProcess& program() { return _program; }
    // Ends the program the way the desktop does at logout (SIGTERM); its exit code.
    int terminate();

    // Runs an X tool on this display and answers its standard output.
    QByteArray tool(const QString& name, const QStringList& arguments, int* exitCode = nullptr);
    // The ids of the mapped windows whose name matches the pattern.
    QStringList visibleWindows(const QString& namePattern);
    // Waits (polling) until exactly `count` such windows are there; answers them.
    QStringList waitForVisibleWindows(const QString& namePattern, int count, int timeoutMs);
    QImage grab(const QString& windowId);
    QString windowProperty(const QString& windowId, const QString& property);

private:
    // HOME, the XDG folders and DISPLAY of the session, over the caller's environment.
    QProcessEnvironment sessionEnvironment() const;

    QTemporaryDir _home;
    QString _display;
    QProcess _xvfb;
    QProcess _bus;
    QString _busAddress;
    QProcess _program;
    std::vector<std::unique_ptr<QProcess>> _helpers;
};
