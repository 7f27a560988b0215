#pragma once

#include "TestMain.h"
#include "TraySession.h"

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <QString>

#include <cstdint>
#include <functional>

// The tray hosts and the program of the running test program's session.
TraySession& traySession();

// Where a top-level X window lies on the screen, as xwininfo tells it.
struct WindowPlacement
{
    QRect rect; // absolute, in screen pixels
    bool viewable = false;
    QString parent; // "0x..." of the window it sits in
};
WindowPlacement windowPlacement(std::uint32_t windowId);

// Where the pill lies on the screen: the 60x22 picture is centred in the icon's window,
// and the pill is inset in it (2,2 in the large layout, 5,4 in the small one).
inline QRect pillOnScreen(const QRect& window, const QPoint& inset)
{
    const QPoint origin =
        window.topLeft() + QPoint((window.width() - 60) / 2, (window.height() - 22) / 2);
    return QRect(origin + inset, QSize(60, 22) - QSize(2 * inset.x(), 2 * inset.y()));
}

// Takes a screenshot of the whole X screen with ImageMagick's import, keeps it as
// <build dir>/<name>.png and answers it.
QImage takeScreenshot(const QString& name);
// Takes screenshots until one passes the check (the tray shows a change in its own
// time) or the time is up; answers the last one taken.
QImage screenshotWhen(const QString& name, const std::function<bool(const QImage&)>& check,
                      int timeoutMs = 10000);

QString rootWindowId();

// gdbus call on the session bus; answers gdbus's text output.
QString gdbusCall(const QString& service, const QString& path, const QString& method,
                  const QStringList& arguments = {});

// A tray test program: a display (a screen of the given size), a session bus and a home of
// its own; each tray test program answers testProgramKind() with it.
const TestProgramKind& trayTestProgram(const QSize& screen = QSize(480, 120));
