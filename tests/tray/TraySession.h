#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A private desktop for one test program: an Xvfb server on a free display, a session
// bus of its own, and the tray host the test asks for (xfce4-panel or trayer). The
// scratch HOME and XDG folders keep every file the host writes out of the real home.
// Everything it started is stopped when it is destroyed.
class TraySession
{
public:
    TraySession();
    ~TraySession();

    // Starts Xvfb and the bus; points this process's environment at them, so it must
    // run before the QGuiApplication is created. False (with error()) when it failed.
    bool start();
    QString error() const { return _error; }

    bool startXfcePanel(); // systray plugin: StatusNotifier watcher and host, and XEmbed
    void stopXfcePanel();
    bool startTrayer(); // XEmbed only
    void stopTrayer();

    QString display() const { return _display; }
    QString busAddress() const { return _busAddress; }
    QString home() const;

    struct Result
    {
        int exitCode = -1;
        QString output;
    };
    // Runs a command-line tool against the session (its X display and bus) while this
    // process keeps answering events, as a tray host needs it to.
    Result run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const;

private:
    std::unique_ptr<QProcess> _spawn(const QString& program, const QStringList& arguments) const;
    void _stop(std::unique_ptr<QProcess>& process);
    void _writeXfcePanelConfig();

    QTemporaryDir _scratch;
    QProcessEnvironment _environment;
    QString _display;
    QString _busAddress;
    QString _error;
    std::unique_ptr<QProcess> _xvfb;
    std::unique_ptr<QProcess> _bus;
    std::unique_ptr<QProcess> _panel;
    std::unique_ptr<QProcess> _trayer;
};
