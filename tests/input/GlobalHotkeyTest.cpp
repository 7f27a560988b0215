#include "GlobalHotkeyFactory.h"
#include "KeySymbolTable.h"
#include "KeyboardShortcut.h"
#include "OtherX11Program.h"
#include "TestMain.h"
#include "X11GlobalHotkey.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QThread>

using namespace velmora;

namespace {

constexpr uint16_t xControl = 1u << 2;
constexpr uint16_t xAlt = 1u << 3;     // Mod1
constexpr uint16_t xNumLock = 1u << 4; // Mod2 in Xvfb's keymap
constexpr uint32_t keysymT = 't';

const KeyboardShortcut ctrlAltT(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);

// Waits until the spy has seen count signals (for as long as a busy machine needs), then a
// little longer so that one too many would show too.
int settledCount(QSignalSpy& spy, int count)
{
    waitUntil([&] { return spy.count() >= count; });
    QThread::msleep(100);
    QCoreApplication::processEvents();
    return int(spy.count());
}

} // namespace

// ---- Key presses under Xvfb, for real -------------------------------------------------

class X11GlobalHotkeyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs Xvfb";
        _hotkey = X11GlobalHotkey::forApplication();
        ASSERT_NE(_hotkey, nullptr);
    }

    void TearDown() override
    {
        // The lock keys are the display's state: leave them as found for the next test.
        for (const QString& lock : std::as_const(_locksOn))
            press(lock);
    }

    bool press(const QString& keys) const { return testSession().xdotool({"key", keys}); }
    void turnOnLock(const QString& lock)
    {
        ASSERT_TRUE(press(lock));
        _locksOn << lock;
    }

    std::unique_ptr<X11GlobalHotkey> _hotkey;
    QStringList _locksOn;
};

struct PressCase
{
    const char* label;
    KeyboardShortcut shortcut;
    const char* shortcutKeys; // xdotool's name for the shortcut itself
    QStringList locksOn;      // lock keys turned on first
    QStringList presses;      // sent before the shortcut itself
    int activationsBeforeShortcut;
};

void PrintTo(const PressCase& c, std::ostream* os)
{
    *os << c.label;
}

class X11GlobalHotkeyPresses : public X11GlobalHotkeyTest,
                               public testing::WithParamInterface<PressCase>
{
};

TEST_P(X11GlobalHotkeyPresses, OnlyTheRegisteredCombinationActivates)
{
    const PressCase& c = GetParam();
    ASSERT_TRUE(_hotkey->registerShortcut(c.shortcut)) << _hotkey->errorString().toStdString();
    EXPECT_EQ(_hotkey->state(), GlobalHotkey::State::Registered);
    for (const QString& lock : c.locksOn)
        turnOnLock(lock);
    QSignalSpy activated(_hotkey.get(), &GlobalHotkey::activated);

    int shortcutPresses = 0;
    for (const QString& keys : c.presses) {
        ASSERT_TRUE(press(keys)) << keys.toStdString();
        // A busy X server may handle this release and the next press in one millisecond,
        // which is how a key held down repeats: let each press of the shortcut land first.
        if (keys == QLatin1String(c.shortcutKeys))
            waitUntil([&] { return activated.count() > shortcutPresses; });
        shortcutPresses += keys == QLatin1String(c.shortcutKeys) ? 1 : 0;
    }
    // The shortcut itself last: once its activation is in, every earlier one is too.
    ASSERT_TRUE(press(QString::fromLatin1(c.shortcutKeys)));
    EXPECT_EQ(settledCount(activated, c.activationsBeforeShortcut + 1),
              c.activationsBeforeShortcut + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, X11GlobalHotkeyPresses,
    testing::Values(
        PressCase{"CtrlAltT", ctrlAltT, "ctrl+alt+t", {}, {"ctrl+alt+t"}, 1},
        PressCase{"OtherCombinationsDoNot",
                  ctrlAltT,
                  "ctrl+alt+t",
                  {},
                  {"t", "ctrl+t", "alt+t", "ctrl+alt+shift+t", "super+ctrl+alt+t", "ctrl+alt+y"},
                  0},
        PressCase{"WithShift",
                  KeyboardShortcut(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier),
                  "ctrl+shift+F5",
                  {},
                  {"ctrl+F5", "shift+F5", "ctrl+shift+F5"},
                  1},
        PressCase{
            "LetterWithShift",
            KeyboardShortcut(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier),
            "ctrl+alt+shift+t",
            {},
            {"ctrl+alt+t"},
            0},
        PressCase{"NumLockOn", ctrlAltT, "ctrl+alt+t", {"Num_Lock"}, {"ctrl+alt+t"}, 1},
        PressCase{"CapsLockOn", ctrlAltT, "ctrl+alt+t", {"Caps_Lock"}, {"ctrl+alt+t"}, 1},
        PressCase{"NumAndCapsLockOn",
                  ctrlAltT,
                  "ctrl+alt+t",
                  {"Num_Lock", "Caps_Lock"},
                  {"ctrl+alt+t"},
                  1},
        PressCase{"MetaIsSuper",
                  KeyboardShortcut(Qt::Key_K, Qt::MetaModifier | Qt::AltModifier),
                  "super+alt+k",
                  {},
                  {"alt+k"},
                  0},
        PressCase{"Space",
                  KeyboardShortcut(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier),
                  "ctrl+alt+space",
                  {},
                  {"ctrl+space"},
                  0}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.label); });

TEST_F(X11GlobalHotkeyTest, HeldDownKeyTogglesOnce)
{
    ASSERT_TRUE(_hotkey->registerShortcut(ctrlAltT));
    QSignalSpy activated(_hotkey.get(), &GlobalHotkey::activated);
    ASSERT_TRUE(testSession().xdotool({"keydown", "ctrl+alt+t"}));
    QThread::msleep(1500); // well past the X server's auto-repeat delay
    QCoreApplication::processEvents();
    ASSERT_TRUE(testSession().xdotool({"keyup", "ctrl+alt+t"}));
    ASSERT_TRUE(press("ctrl+alt+t"));
    EXPECT_EQ(settledCount(activated, 2), 2);
}

TEST_F(X11GlobalHotkeyTest, KeyboardChangeMovesTheGrabWithTheKey)
{
    ASSERT_TRUE(_hotkey->registerShortcut(ctrlAltT));
    OtherX11Program layoutSwitcher(testSession().display());
    ASSERT_TRUE(layoutSwitcher.moveKeysymToAnotherKey(keysymT));
    QSignalSpy stateChanges(_hotkey.get(), &GlobalHotkey::stateChanged);
    QSignalSpy activated(_hotkey.get(), &GlobalHotkey::activated);
    // Let the keymap change reach the program before the key is pressed.
    QThread::msleep(200);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    ASSERT_TRUE(press("ctrl+alt+t")); // xdotool types t on its new key
    EXPECT_EQ(settledCount(activated, 1), 1);
    EXPECT_TRUE(stateChanges.isEmpty()); // moving the grab is no new registration
    EXPECT_EQ(_hotkey->state(), GlobalHotkey::State::Registered);
    layoutSwitcher.restoreKeyboard();
}

TEST_F(X11GlobalHotkeyTest, UnregisteredShortcutNoLongerActivates)
{
    ASSERT_TRUE(_hotkey->registerShortcut(ctrlAltT));
    _hotkey->unregisterShortcut();
    EXPECT_EQ(_hotkey->state(), GlobalHotkey::State::Unregistered);
    QSignalSpy activated(_hotkey.get(), &GlobalHotkey::activated);
    ASSERT_TRUE(press("ctrl+alt+t"));

    ASSERT_TRUE(_hotkey->registerShortcut(ctrlAltT));
    ASSERT_TRUE(press("ctrl+alt+t"));
    EXPECT_EQ(settledCount(activated, 1), 1);
}

TEST_F(X11GlobalHotkeyTest, RegisteringAnotherShortcutReplacesTheFirst)
{
    ASSERT_TRUE(_hotkey->registerShortcut(ctrlAltT));
    ASSERT_TRUE(_hotkey->registerShortcut(
        KeyboardShortcut(Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier)));
    QSignalSpy activated(_hotkey.get(), &GlobalHotkey::activated);
    ASSERT_TRUE(press("ctrl+alt+t"));
    ASSERT_TRUE(press("ctrl+alt+y"));
    EXPECT_EQ(settledCount(activated, 1), 1);

    // And the first is free for others again.
    OtherX11Program other(testSession().display());
    EXPECT_TRUE(other.grab(keysymT, xControl | xAlt));
}

TEST_F(X11GlobalHotkeyTest, ShortcutHeldByAnotherProgramFailsCleanly)
{
    OtherX11Program other(testSession().display());
    ASSERT_TRUE(other.grab(keysymT, xControl | xAlt));

    QSignalSpy stateChanges(_hotkey.get(), &GlobalHotkey::stateChanged);
    EXPECT_FALSE(_hotkey->registerShortcut(ctrlAltT));
    EXPECT_EQ(_hotkey->state(), GlobalHotkey::State::Failed);
    EXPECT_TRUE(_hotkey->errorString().contains("another program"))
        << _hotkey->errorString().toStdString();
    EXPECT_TRUE(_hotkey->errorString().contains("Ctrl+Alt+T"));
    EXPECT_FALSE(stateChanges.isEmpty());

    // Once the other program lets go, it can be had.
    other.quit();
    EXPECT_TRUE(_hotkey->registerShortcut(ctrlAltT)) << _hotkey->errorString().toStdString();
    QSignalSpy activated(_hotkey.get(), &GlobalHotkey::activated);
    ASSERT_TRUE(press("ctrl+alt+t"));
    EXPECT_EQ(settledCount(activated, 1), 1);
}

TEST_F(X11GlobalHotkeyTest, PartlyHeldShortcutLeavesNoGrabBehind)
{
    // The other program holds only the Num Lock variant: the plain one, which the failed
    // registration grabbed first, must be given back.
    OtherX11Program other(testSession().display());
    ASSERT_TRUE(other.grab(keysymT, xControl | xAlt | xNumLock));
    EXPECT_FALSE(_hotkey->registerShortcut(ctrlAltT));

    OtherX11Program third(testSession().display());
    EXPECT_TRUE(third.grab(keysymT, xControl | xAlt));
}

TEST_F(X11GlobalHotkeyTest, DestroyingTheHotkeyGivesTheKeysBack)
{
    ASSERT_TRUE(_hotkey->registerShortcut(ctrlAltT));
    _hotkey.reset();
    OtherX11Program other(testSession().display());
    EXPECT_TRUE(other.grab(keysymT, xControl | xAlt));
}

TEST_F(X11GlobalHotkeyTest, ShortcutsThatCannotBeGrabbedFailWithAReason)
{
    const KeyboardShortcut cases[] = {
        KeyboardShortcut(0, Qt::ControlModifier),                             // no key
        KeyboardShortcut(Qt::Key_Shift, Qt::ControlModifier),                 // a modifier alone
        KeyboardShortcut(Qt::Key_LaunchG, Qt::ControlModifier),               // no keysym
        KeyboardShortcut(Qt::Key_F35, Qt::ControlModifier | Qt::AltModifier), // not on the keyboard
    };
    for (const KeyboardShortcut& shortcut : cases) {
        EXPECT_FALSE(_hotkey->registerShortcut(shortcut)) << shortcut.toString().toStdString();
        EXPECT_EQ(_hotkey->state(), GlobalHotkey::State::Failed);
        EXPECT_FALSE(_hotkey->errorString().isEmpty());
    }
}

TEST_F(X11GlobalHotkeyTest, FactoryPicksX11OnXcb)
{
    GlobalHotkeyFactory::Choice choice = GlobalHotkeyFactory::create();
    ASSERT_NE(choice.backend, nullptr);
    EXPECT_EQ(choice.backend->backendName(), QStringLiteral("X11"));
    EXPECT_TRUE(choice.reason.contains("X11")) << choice.reason.toStdString();
}
