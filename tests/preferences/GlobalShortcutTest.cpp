#include "PreferencesFixture.h"

#include "FakeGlobalHotkey.h"
#include "TestSession.h"
#include "ZRDefaultsKeys.h"
#include "ZRGeneralPreferencesPane.h"
#include "ZRGlobalShortcut.h"
#include "ZRHeartbeat.h"
#include "ZRPreferencesWindow.h"
#include "ZRProjectEditor.h"
#include "ZRProjectSheet.h"
#include "ZRRecoveryRecord.h"
#include "ZRShortcutRecorder.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

const QVariantMap kCtrlAltT{{"keyCode", int(Qt::Key_T)},
                            {"modifierFlags", int(Qt::ControlModifier | Qt::AltModifier)}};

// The real program on an X display of the test's own, with Ctrl+Alt+T recorded, in this
// test's home and settings, on a session bus of its own: tests run side by side, and a
// second program on a shared bus would hand over to the first and quit.
class GlobalShortcutTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        const QStringList missing = TestSession::missingTools(parts);
        if (!missing.isEmpty())
            GTEST_SKIP() << "needs " << missing.join(QStringLiteral(", ")).toStdString();
        ASSERT_TRUE(session.start()) << session.why().toStdString();
        writeSettings({{QVKeyboardShortcutDefaultsKey, kCtrlAltT}});
    }

    QProcess* startVelmora() { return session.startProgram(QStringLiteral(VELMORA_PROGRAM)); }
    bool waitForWindows(int count) const
    {
        return session.waitForVisibleWindows(QStringLiteral("^Velmora$"), count).size() == count;
    }
    bool press(const QStringList& keys) const
    {
        return session.xdotool(QStringList{QStringLiteral("key")} + keys);
    }
    // Ends it the way a desktop session does (SIGTERM); true when it quit by itself.
    bool quit(QProcess* program) { return session.stopProgram(program) >= 0; }

    // The running state in the recovery record, which the program writes at every start
    // and stop of the clock; nullopt while there is none.
    static std::optional<bool> recordedRunning()
    {
        const auto contents = ZRRecoveryRecord::read();
        return contents ? std::optional<bool>(contents->running) : std::nullopt;
    }
    static bool waitForRecord(bool running)
    {
        return waitUntil([&] { return recordedRunning() == running; });
    }

    static constexpr TestSession::Parts parts = TestSession::Display | TestSession::Bus;
    TestSession session{parts};
};

TEST_F(GlobalShortcutTest, TheRecordedShortcutTogglesTheRunningProgramsClock)
{
    QProcess* program = startVelmora();
    ASSERT_TRUE(program);
    ASSERT_TRUE(waitForWindows(1)) << "the timer window did not appear";
    EXPECT_EQ(recordedRunning(), std::nullopt);

    ASSERT_TRUE(press({"ctrl+alt+t"}));
    EXPECT_TRUE(waitForRecord(true)) << "the shortcut did not start the clock";
    ASSERT_TRUE(press({"ctrl+alt+t"}));
    EXPECT_TRUE(waitForRecord(false)) << "the shortcut did not stop the clock";
    // Other combinations are the other programs'.
    ASSERT_TRUE(press({"ctrl+t", "alt+t"}));
    QThread::msleep(500);
    EXPECT_EQ(recordedRunning(), false);

    EXPECT_TRUE(quit(program)) << session.outputOf(program).toStdString();
}

TEST_F(GlobalShortcutTest, NothingHappensWhileAnAlertIsOpen)
{
    // A record left by a run that did not end cleanly: the program says so in an alert.
    ASSERT_TRUE(ZRRecoveryRecord::write({"Alpha", 100, false}));
    QProcess* program = startVelmora();
    ASSERT_TRUE(program);
    ASSERT_TRUE(waitForWindows(2)) << "the recovery alert did not appear";

    ASSERT_TRUE(press({"ctrl+alt+t"}));
    QThread::msleep(1500);
    EXPECT_EQ(recordedRunning(), false) << "the clock toggled behind the alert";

    // Once the alert is answered, the same shortcut works.
    ASSERT_TRUE(press({"Return"}));
    ASSERT_TRUE(waitForWindows(1)) << "the alert did not close";
    ASSERT_TRUE(press({"ctrl+alt+t"}));
    EXPECT_TRUE(waitForRecord(true));

    EXPECT_TRUE(quit(program)) << session.outputOf(program).toStdString();
}

// In the program's own process, with the desktop's shortcut service stood in for by a
// double that the test presses.
class ShortcutHandlerTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        auto fake = std::make_unique<velmora::FakeGlobalHotkey>();
        hotkey = fake.get();
        shortcut = std::make_unique<ZRGlobalShortcut>(std::move(fake));
        useTestRegistrar();
    }
    // The program registers its own at launch; the test's takes over again.
    void useTestRegistrar()
    {
        ZRGlobalShortcut* handler = shortcut.get();
        core->setShortcutRegistrar(
            [handler](const QVariant& combination) { handler->_reregisterKeyCombo(combination); });
    }
    void TearDown() override
    {
        shortcut.reset();
        PreferencesFixture::TearDown();
    }

    velmora::FakeGlobalHotkey* hotkey = nullptr;
    std::unique_ptr<ZRGlobalShortcut> shortcut;
};

TEST_F(ShortcutHandlerTest, AStoredShortcutIsRegisteredOnlyWithAKeyAndModifiers)
{
    const struct
    {
        const char* label;
        QVariant stored;
        bool registered;
    } cases[] = {
        {"key and modifiers", kCtrlAltT, true},
        {"no modifiers", QVariantMap{{"keyCode", int(Qt::Key_T)}, {"modifierFlags", 0}}, false},
        {"no key", QVariantMap{{"keyCode", 0}, {"modifierFlags", int(Qt::ControlModifier)}}, false},
        {"nothing stored", QVariant(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        if (c.stored.isValid())
            writeSettings({{QVKeyboardShortcutDefaultsKey, c.stored}});
        ZRVelmoraPreferencesLoader::sharedPreferences();
        EXPECT_EQ(hotkey->state() == velmora::GlobalHotkey::State::Registered, c.registered);
    }
}

TEST_F(ShortcutHandlerTest, PressingItTogglesTheClockButNotWhileTheSheetOrADialogIsOpen)
{
    writeSettings({{QVKeyboardShortcutDefaultsKey, kCtrlAltT}});
    ZRVelmoraPreferencesLoader::sharedPreferences();
    hotkey->press();
    EXPECT_TRUE(ZRHeartbeat::isBeating());
    hotkey->press();
    EXPECT_FALSE(ZRHeartbeat::isBeating());

    // The project sheet of the preferences is open.
    editor().add();
    ASSERT_TRUE(ZRVelmoraPreferencesLoader::editingProject());
    hotkey->press();
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    sheet().cancelButton()->click();

    // A modal dialog is open.
    bool toggledInDialog = true;
    QMessageBox dialog;
    QTimer::singleShot(0, &dialog, [&] {
        hotkey->press();
        toggledInDialog = ZRHeartbeat::isBeating();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(toggledInDialog);

    hotkey->press();
    EXPECT_TRUE(ZRHeartbeat::isBeating());
}

TEST_F(ShortcutHandlerTest, RecordingANewShortcutReplacesTheRegistration)
{
    ZRPreferencesWindow& prefs = window();
    prefs.selectGeneralPreferences();
    useTestRegistrar();
    ZRShortcutRecorder* recorder = prefs.generalPreferences()->shortcut();
    recorder->setFocus();
    QTest::keyClick(recorder, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(hotkey->shortcut(),
              velmora::KeyboardShortcut(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(hotkey->state(), velmora::GlobalHotkey::State::Registered);

    // A plain key would be taken from every other program: refused, the old one stays.
    recorder->setFocus();
    QTest::keyClick(recorder, Qt::Key_K);
    EXPECT_EQ(hotkey->shortcut(),
              velmora::KeyboardShortcut(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier));

    // Cleared: nothing is registered, and nothing is stored at the next save.
    recorder->clear();
    EXPECT_EQ(hotkey->state(), velmora::GlobalHotkey::State::Unregistered);
    prefs.close();
    EXPECT_FALSE(storedValue(QVKeyboardShortcutDefaultsKey).isValid());
}

} // namespace
