#pragma once

#include "TestSession.h"

#include <QString>
#include <QStringList>

// The tray hosts a tray test starts in the test program's session (xfce4-panel as set up
// for the test or as it comes, trayer) and the one program it runs there.
class TraySession
{
public:
    explicit TraySession(TestSession& session) : _session(session) {}

    // How the panel is set up: a panel that holds only the systray plugin, with the
    // tray's square icons off, or the panel a new user gets on Debian, as its default
    // configuration stands (a top panel with square icons in its tray, and a dock).
    enum class PanelSetup { TrayOnly, Stock };
    // xfce4-panel's systray plugin: StatusNotifier watcher and host, and XEmbed tray.
    bool startXfcePanel(PanelSetup setup = PanelSetup::TrayOnly);
    void stopXfcePanel();
    bool startTrayer(); // XEmbed only
    void stopTrayer();
    QString error() const { return _error; }

    QString display() const { return _session.display(); }
    QString busAddress() const { return _session.busAddress(); }
    QString configHome() const { return _session.configHome(); }

    using Result = TestSession::Result;
    // Runs a command-line tool against the session (its X display and bus) while this
    // process keeps answering events, as a tray host needs it to.
    Result run(const QString& program, const QStringList& arguments,
               int timeoutMs = patienceMs) const
    {
        return _session.run(program, arguments, timeoutMs);
    }
    // Starts a program in the session and leaves it running until stopProgram() or the
    // end of the session.
    bool startProgram(const QString& program, const QStringList& arguments = {});
    void stopProgram();
    bool programRunning() const;
    QString programLog() const { return _session.outputOf(_program); }

private:
    bool _writeXfcePanelConfig(PanelSetup setup);
    void _stop(QProcess*& process);

    TestSession& _session;
    QString _error;
    QProcess* _panel = nullptr;
    QProcess* _trayer = nullptr;
    QProcess* _program = nullptr;
};
