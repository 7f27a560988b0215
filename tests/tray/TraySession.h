#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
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
    bool start(const QSize& screen = QSize(480, 120));
    QString error() const { return _error; }

    // How the panel is set up: a panel that holds only the systray plugin, with the
    // tray's square icons off, or the panel a new user gets on Debian, as its default
    // configuration stands (a top panel with square icons in its tray, and a dock).
    enum class PanelSetup { TrayOnly, Stock };
    // xfce4-panel's systray plugin: StatusNotifier watcher and host, and XEmbed tray.
    bool startXfcePanel(PanelSetup setup = PanelSetup::TrayOnly);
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
    // Starts a program in the session and leaves it running until stopProgram() or the
    // end of the session; its output goes to program.log in the scratch folder.
    bool startProgram(const QString& program, const QStringList& arguments = {});
    void stopProgram();
    bool programRunning() const;
    QString programLog() const;

private:
    std::unique_ptr<QProcess> _spawn(const QString& program, const QStringList& arguments) const;
    void _stop(std::unique_ptr<QProcess>& process);
    bool _writeXfcePanelConfig(PanelSetup setup);

    QTemporaryDir _scratch;
    QProcessEnvironment _environment;
    QString _display;
    QString _busAddress;
    QString _error;
    std::unique_ptr<QProcess> _xvfb;
    std::unique_ptr<QProcess> _bus;
    std::unique_ptr<QProcess> _panel;
    std::unique_ptr<QProcess> _trayer;
    std::unique_ptr<QProcess> _program;
};
