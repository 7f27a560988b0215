/*
 * Gives tray tests their view of the X screen and session bus by running command-line tools in the
 * test session and parsing what they print. Window geometry and ids come from xwininfo text,
 * pictures from a PNG file that import writes and QImage reads back. Every tool goes through the
 * one session object that traySession() holds, so a tray host started there is the one these
 * helpers see.
 */
#include "TrayTestSupport.h"

#include <QGuiApplication>
#include <QTest>

TraySession& traySession()
{
    static TraySession session(testSession());
    return session;
}

WindowPlacement windowPlacement(std::uint32_t windowId)
{
    const QString id = QStringLiteral("0x%1").arg(windowId, 0, 16);
    const QString info =
        traySession().run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}).output;
    const QString tree =
        traySession()
            .run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id, QStringLiteral("-tree")})
            .output;
    // A label that isn't found captures an empty string, which toInt() turns into 0, so a window
    // that is gone gives an empty rect and viewable false.
    auto number = [&info](const char* label) {
        const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    WindowPlacement placement;
    placement.rect = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                           number("Width"), number("Height"));
    placement.viewable = info.contains(QStringLiteral("Map State: IsViewable"));
    // The parent's id is printed only with -tree, hence the second run.
    placement.parent = QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)"))
                           .match(tree)
                           .captured(1);
    return placement;
}

QString rootWindowId()
{
    const QString info =
        traySession().run(QStringLiteral("xwininfo"), {QStringLiteral("-root")}).output;
    return QRegularExpression(QStringLiteral("Window id: (0x[0-9a-f]+)")).match(info).captured(1);
}

QImage takeScreenshot(const QString& name)
{
    const QString path =
        QStringLiteral(VELMORA_TRAY_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
    traySession().run(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), path});
    // Null if the file can't be read, which screenshotWhen() takes as a reason to try again.
    return QImage(path);
}

QImage screenshotWhen(const QString& name, const std::function<bool(const QImage&)>& check,
                      int timeoutMs)
{
    QImage shot;
    // The caller checks the answer: it says what it looked for.
    [[maybe_unused]] const bool passed = QTest::qWaitFor(
        [&] {
            shot = takeScreenshot(name);
            // The null test comes first, so a check may read pixels without testing for it.
            return !shot.isNull() && check(shot);
        },
        timeoutMs);
    return shot;
}

QString gdbusCall(const QString& service, const QString& path, const QString& method,
                  const QStringList& arguments)
{
    QStringList all{QStringLiteral("call"), QStringLiteral("--session"),
                    QStringLiteral("-d"),   service,
                    QStringLiteral("-o"),   path,
                    QStringLiteral("-m"),   method};
    all += arguments;
    const TraySession::Result result = traySession().run(QStringLiteral("gdbus"), all);
    return result.exitCode == 0 ? result.output : QStringLiteral("error: ") + result.errors;
}

const TestProgramKind& trayTestProgram(const QSize& screen)
{
    // Built once: the first call's screen size holds, and later calls get the same object whatever
    // size they pass.
    static const TestProgramKind kind{TestSession::Home | TestSession::Display |
                                          TestSession::DesktopServices,
                                      screen, false, makeTestApplication<QGuiApplication>};
    return kind;
}
