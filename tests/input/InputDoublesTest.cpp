// The doubles other tests put in place of the desktop: they must behave as the real
// sources do in the ways callers rely on.
#include "FakeGlobalHotkey.h"
#include "FakeIdleSource.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace velmora;

TEST(FakeGlobalHotkeyTest, ActivatesOnlyWhileRegistered)
{
    FakeGlobalHotkey hotkey;
    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    hotkey.press();
    EXPECT_TRUE(hotkey.registerShortcut(KeyboardShortcut(Qt::Key_T, Qt::ControlModifier)));
    hotkey.press();
    hotkey.unregisterShortcut();
    hotkey.press();
    EXPECT_EQ(activated.count(), 1);

    hotkey.setRefusing(true);
    EXPECT_FALSE(hotkey.registerShortcut(KeyboardShortcut(Qt::Key_T, Qt::ControlModifier)));
    EXPECT_EQ(hotkey.state(), GlobalHotkey::State::Failed);
    hotkey.press();
    EXPECT_EQ(activated.count(), 1);
}

TEST(FakeIdleSourceTest, FailingOrUnavailableGivesNoAnswer)
{
    FakeIdleSource source(420.0);
    EXPECT_DOUBLE_EQ(source.idleSeconds().value_or(-1), 420.0);
    source.setFailing(true);
    EXPECT_FALSE(source.idleSeconds().has_value());
    source.setFailing(false);
    source.setAvailable(false);
    EXPECT_FALSE(source.idleSeconds().has_value());
    EXPECT_EQ(source.queryCount(), 3);
}
