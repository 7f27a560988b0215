// The hotkey tests' entry: an Xvfb of their own and Qt on its xcb platform, so key
// grabs and key presses are real; a private session bus so that Qt starts no bus of
// its own. Without Xvfb, Qt runs offscreen and the X11 tests skip.
#include "PrivateSessionBus.h"
#include "TestSession.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

XvfbServer* hotkeyTestDisplay = nullptr;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestSession session;
    XvfbServer xvfb;
    PrivateSessionBus bus;
    const bool listing = GTEST_FLAG_GET(list_tests);
    if (!listing && bus.start())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
    if (!listing && XvfbServer::isInstalled() && xvfb.start()) {
        qputenv("DISPLAY", xvfb.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        hotkeyTestDisplay = &xvfb;
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
