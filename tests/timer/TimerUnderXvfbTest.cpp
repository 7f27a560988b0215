#include "TestSession.h"

#include "QVTaskArchive.h"
#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTreeNode.h"
#include "SettingsStore.h"
#include "ZRDefaultsKeys.h"

#include <QColor>
#include <QDir>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The timer window's play button, in window coordinates: the well sits 14 pixels in from
// the window's corner and the button's centre is 20.5 by 36 pixels into the well.
constexpr int playButtonX = 14 + 20;
constexpr int playButtonY = 14 + 36;
constexpr double idleMinutes = 0.05; // three seconds

// The program's own desktop: a home, a display and a bus; and the X tools the tests use.
constexpr TestSession::Parts sessionParts =
    TestSession::Home | TestSession::Display | TestSession::Bus;
QStringList missingTools(const QStringList& more = {})
{
    return TestSession::missingTools(
        sessionParts,
        QStringList{QStringLiteral("xprop (x11-utils)"), QStringLiteral("import (imagemagick)")} +
            more);
}

void writeSettings(const QString& configHome)
{
    qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    velmora::SettingsStore::reopen();
    QVTaskLibrary library;
    library.rootNode()->appendChild(std::make_unique<QVTreeNode>(
        QVTaskNodeData::nodeDataWithDictionary({{"name", "Alpha"}, {"time", 0}})));
    QSettings& defaults = velmora::SettingsStore::defaults();
    defaults.setValue(QVUsesTreeModelDefaultsKey, true);
    defaults.setValue(QVLastTaskNameDefaultsKey, QStringLiteral("Alpha"));
    defaults.setValue(QVTaskDataDefaultsKey, QVTaskArchive::dataFromRootNode(*library.rootNode()));
    defaults.setValue(QVIdleTimeDefaultsKey, idleMinutes);
    QString why;
    ASSERT_TRUE(velmora::SettingsStore::synchronize(&why)) << why.toStdString();
    velmora::SettingsStore::reopen();
}

void keepScreenshot(const QImage& image, const char* name)
{
    const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!folder.isEmpty() && !image.isNull()) {
        QDir().mkpath(folder);
        image.save(folder + QLatin1Char('/') + QLatin1String(name));
    }
}

// The real program on a display of its own, with no tray there: the timer window is
// shown instead of the pill.
class TimerWindowOnXvfb : public testing::Test
{
protected:
    void SetUp() override
    {
        const QStringList missing = missingTools();
        if (!missing.isEmpty())
            GTEST_SKIP() << "missing: " << missing.join(QStringLiteral(", ")).toStdString();
        ASSERT_TRUE(x.start()) << x.why().toStdString();
        writeSettings(x.configHome());
        program = x.startProgram(QStringLiteral(VELMORA_EXECUTABLE));
        ASSERT_TRUE(program);
        const QStringList windows = x.waitForVisibleWindows(velmoraName, 1);
        ASSERT_EQ(windows.size(), 1) << programOutput();
        timerWindow = windows.first();
    }

    std::string programOutput() { return x.outputOf(program).toStdString(); }
    // The play button as drawn: green while stopped, red once running.
    QColor buttonColour()
    {
        const QImage shot = x.grab(timerWindow);
        return shot.isNull() ? QColor() : shot.pixelColor(playButtonX - 7, playButtonY);
    }
    bool waitForButton(const std::function<bool(const QColor&)>& wanted)
    {
        return waitUntil([&] { return wanted(buttonColour()); });
    }
    static bool light(const QColor& c) { return c.isValid() && c.lightness() > 170; }
    static bool red(const QColor& c) { return c.isValid() && c.red() > c.green() + 60; }

    const QString velmoraName = QStringLiteral("^Velmora$");
    TestSession x{sessionParts};
    QProcess* program = nullptr;
    QString timerWindow;
};

using IdleDialogUnderXvfb = TimerWindowOnXvfb;

// The real program on a display of its own: the clock started with the timer window's
// button, no input for longer than the idle limit, then a pointer move: the idle dialog
// opens. Return answers it ("Move Timer Back") and the program quits cleanly.
TEST_F(IdleDialogUnderXvfb, ComingBackAfterTheLimitOpensTheIdleDialog)
{
    ASSERT_TRUE(waitForButton(light)) << "the timer window was not drawn";

    x.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), timerWindow,
               QString::number(playButtonX), QString::number(playButtonY), QStringLiteral("click"),
               QStringLiteral("1")});
    ASSERT_TRUE(waitForButton(red)) << "the play button does not show the running clock\n"
                                    << programOutput();
    keepScreenshot(x.grab(timerWindow), "timer-window-running.png");

    // Away for longer than the limit: nothing is asked while the user is away.
    QThread::msleep(5500);
    EXPECT_EQ(x.visibleWindows(velmoraName).size(), 1);

    x.xdotool({QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("500")});
    const QStringList withDialog = x.waitForVisibleWindows(velmoraName, 2);
    ASSERT_EQ(withDialog.size(), 2) << "the idle dialog did not open\n" << programOutput();
    const QString dialog = withDialog.at(0) == timerWindow ? withDialog.at(1) : withDialog.at(0);
    EXPECT_TRUE(x.windowProperty(dialog, QStringLiteral("_NET_WM_WINDOW_TYPE"))
                    .contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")));
    QThread::msleep(300);
    keepScreenshot(x.grab(dialog), "idle-dialog.png");

    x.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog,
               QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_EQ(x.waitForVisibleWindows(velmoraName, 1).size(), 1) << "Return answers the dialog";
    EXPECT_EQ(x.stopProgram(program), 0) << programOutput();
}

// With a tray on the display the pill sits in it; a right click on it opens Edit Time,
// and Escape closes the dialog again.
TEST(TimerUnderXvfb, ARightClickOnThePillOpensEditTime)
{
    const QStringList missing = missingTools({QStringLiteral("trayer (trayer)")});
    if (!missing.isEmpty())
        GTEST_SKIP() << "missing: " << missing.join(QStringLiteral(", ")).toStdString();

    TestSession x{sessionParts};
    ASSERT_TRUE(x.start()) << x.why().toStdString();
    ASSERT_TRUE(x.startTrayer());
    writeSettings(x.configHome());
    QProcess* program = x.startProgram(QStringLiteral(VELMORA_EXECUTABLE));
    ASSERT_TRUE(program);

    // The pill in the tray: its dark body somewhere in the bar.
    QPoint pill;
    waitUntil([&] {
        const QImage bar = x.grab(QStringLiteral("root")).copy(0, 0, 200, 26);
        QRect dark;
        for (int y = 0; y < bar.height(); ++y)
            for (int xx = 0; xx < bar.width(); ++xx)
                if (bar.pixelColor(xx, y).lightness() < 40)
                    dark |= QRect(xx, y, 1, 1);
        if (dark.width() > 30)
            pill = dark.center();
        return !pill.isNull();
    });
    ASSERT_FALSE(pill.isNull()) << "the pill did not appear in the tray";

    x.xdotool({QStringLiteral("mousemove"), QString::number(pill.x()), QString::number(pill.y()),
               QStringLiteral("click"), QStringLiteral("3")});
    const QStringList dialog = x.waitForVisibleWindows(QStringLiteral("^Edit Time$"), 1);
    ASSERT_EQ(dialog.size(), 1) << "Edit Time did not open";
    keepScreenshot(x.grab(dialog.first()), "edit-time-from-pill.png");
    x.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog.first(),
               QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_EQ(x.waitForVisibleWindows(QStringLiteral("^Edit Time$"), 0).size(), 0);
    EXPECT_EQ(x.stopProgram(program), 0);
}

using TimerKeysUnderXvfb = TimerWindowOnXvfb;

// The keyboard alone, as the desktop delivers it: Return and Space start and stop the
// clock in the timer window, Ctrl+, opens the preferences, and Ctrl+Q in the preferences
// ends the program, as the status menu shows beside its items.
TEST_F(TimerKeysUnderXvfb, TheKeysWorkInOurWindows)
{
    const auto press = [&](const QString& window, const QString& keys) {
        x.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                   QStringLiteral("key"), keys});
    };
    const auto stopped = [](const QColor& c) { return light(c) && !red(c); };
    ASSERT_TRUE(waitForButton(stopped)) << "the timer window was not drawn";

    for (const char* key : {"Return", "space"}) {
        SCOPED_TRACE(key);
        press(timerWindow, QString::fromLatin1(key));
        EXPECT_TRUE(waitForButton(red)) << "the clock did not start";
        press(timerWindow, QString::fromLatin1(key));
        EXPECT_TRUE(waitForButton(stopped)) << "the clock did not stop";
    }

    press(timerWindow, QStringLiteral("ctrl+comma"));
    const QStringList preferences =
        x.waitForVisibleWindows(QStringLiteral("^Velmora Preferences$"), 1);
    ASSERT_EQ(preferences.size(), 1) << "Ctrl+, did not open the preferences";

    press(preferences.first(), QStringLiteral("ctrl+q"));
    EXPECT_TRUE(x.waitForEnd(program)) << "Ctrl+Q did not end the program";
    EXPECT_EQ(program->exitCode(), 0);
}

} // namespace
