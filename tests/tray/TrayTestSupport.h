#pragma once

#include "TraySession.h"

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <QString>

#include <cstdint>

// The session of the running test program, started in main() before the application.
TraySession& traySession();

// Where a top-level X window lies on the screen, as xwininfo tells it.
struct WindowPlacement
{
    QRect rect; // absolute, in screen pixels
    bool viewable = false;
    QString parent; // "0x..." of the window it sits in
};
WindowPlacement windowPlacement(std::uint32_t windowId);

// Takes a screenshot of the whole X screen with ImageMagick's import, keeps it as
// <build dir>/<name>.png and answers it.
QImage takeScreenshot(const QString& name);

QString rootWindowId();

// gdbus call on the session bus; answers gdbus's text output.
QString gdbusCall(const QString& service, const QString& path, const QString& method,
                  const QStringList& arguments = {});

// Runs the test program: starts the session unless only listing the tests.
int runTrayTests(int argc, char** argv);
