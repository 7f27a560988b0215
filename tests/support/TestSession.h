#pragma once

#include "PrivateBus.h"
#include "ScratchHome.h"
#include "WaitUntil.h"
#include "XvfbDisplay.h"

#include <QFlags>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// A private desktop for tests: a scratch home, an X display (Xvfb) and a session bus, each
// of the test's own; the programs a test starts in it (the program under test, a tray
// host) and the X tools it runs against it. Everything started is stopped when the
// session goes, the last started first.
class TestSession
{
public:
    // DesktopServices: the bus starts the session services installed on the system on
    // demand (a panel needs xfconfd); without it only what the test starts is there.
    enum Part { Home = 0x1, Display = 0x2, Bus = 0x4, DesktopServices = 0x8 };
    Q_DECLARE_FLAGS(Parts, Part)

    // Without Home the session's programs share this process's home.
    explicit TestSession(Parts parts = Parts(Home | Display | Bus),
                         const QSize& screen = QSize(1024, 768));
    ~TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    // The programs the parts need that are not installed, with the Debian package of each.
    static QStringList missingTools(Parts parts, const QStringList& more = {});

    bool start(); // false with why()
    QString why() const { return _why; }
    // Points this process's environment at the session (home, display, bus, Qt on the
    // display), so it must run before the application object is made.
    void makeCurrent() const;

    QProcessEnvironment environment() const;
    QString display() const { return _display.display(); }
    QString busAddress() const { return _bus.address(); }
    QString home() const { return _home ? _home->path() : qEnvironmentVariable("HOME"); }
    QString configHome() const;
    QString dataHome() const;

    struct Result
    {
        int exitCode = -1; // -1 when it crashed, did not start or did not end in time
        QString output;    // standard output
        QString errors;    // standard error, or why it did not run
        QByteArray bytes;  // standard output as it came
    };
    // Runs a program in the session to its end while this process keeps answering events.
    Result run(const QString& program, const QStringList& arguments = {},
               int timeoutMs = patienceMs) const;
    bool xdotool(const QStringList& arguments) const;

    // Starts a program in the session, left running until stopProgram() or the end of the
    // session. Its output goes to a log of its own (outputOf()). Null when it did not start.
    QProcess* startProgram(const QString& program, const QStringList& arguments = {});
    // Ends it the way a desktop does at logout (SIGTERM; SIGKILL when it does not end);
    // answers its exit code, -1 when it crashed or had to be killed.
    int stopProgram(QProcess* program);
    QString outputOf(const QProcess* program) const;
    // Waits until a program the session started ends by itself.
    bool waitForEnd(QProcess* program, int timeoutMs = patienceMs) const;
    // trayer, an XEmbed tray along the top edge; answers once its window is up.
    QProcess* startTrayer();

    // The ids of the mapped windows whose name matches the pattern.
    QStringList visibleWindows(const QString& namePattern) const;
    // Waits until exactly `count` such windows are there; answers the last ones seen.
    QStringList waitForVisibleWindows(const QString& namePattern, int count,
                                      int timeoutMs = patienceMs) const;
    QImage grab(const QString& windowId) const; // "root" for the whole screen
    QString windowProperty(const QString& windowId, const QString& property) const;

private:
    struct Started
    {
        std::unique_ptr<QProcess> process;
        QString log;
    };

    Parts _parts;
    QSize _screen;
    QTemporaryDir _scratch;
    std::optional<ScratchHome> _home;
    XvfbDisplay _display;
    PrivateBus _bus;
    QString _why;
    std::vector<Started> _started;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TestSession::Parts)
