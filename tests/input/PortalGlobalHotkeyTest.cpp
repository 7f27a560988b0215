/*
 * Drives the portal hotkey through real D-Bus messages against a double on a private bus. The
 * double and the hotkey each have their own connection, so calls and signals pass through the
 * daemon as between two programs. A test publishes the double first, registers a shortcut, waits
 * for the state to leave Pending, and then sends presses from the double's side. Since answers
 * arrive later, the tests wait with a limit, both for what must happen and for what must not.
 */
#include "PortalGlobalHotkey.h"
#include "GlobalHotkeyFactory.h"
#include "GlobalShortcutsPortalDouble.h"
#include "PrivateBus.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace velmora;

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const KeyboardShortcut ctrlAltT(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);

// Waits for the hotkey to leave Pending.
GlobalHotkey::State settledState(GlobalHotkey& hotkey)
{
    // Each wait ends early on a state change, and 50 rounds of 100 ms bound the whole to about
    // five seconds. A hotkey that never settles is returned as Pending, which fails the caller's
    // comparison.
    QSignalSpy changes(&hotkey, &GlobalHotkey::stateChanged);
    for (int round = 0; round < 50 && hotkey.state() == GlobalHotkey::State::Pending; ++round)
        changes.wait(100);
    return hotkey.state();
}

} // namespace

// The portal's GlobalShortcuts runs nowhere here (it needs Plasma 6 or GNOME 48), so a
// double takes its place on a private bus; the D-Bus exchange is real.
class PortalGlobalHotkeyWithPortalDouble : public testing::Test
{
protected:
    void SetUp() override
    {
        // The connections need the address of the running daemon, so the bus starts first. A fatal
        // failure in SetUp() keeps the test body from running.
        ASSERT_TRUE(_bus.start());
        _portalBus = _bus.connect(QStringLiteral("portal"));
        _programBus = _bus.connect(QStringLiteral("program"));
        ASSERT_TRUE(_programBus.isConnected());
    }

    void publish() { publish(GlobalShortcutsPortalDouble::Behaviour()); }
    void publish(GlobalShortcutsPortalDouble::Behaviour behaviour)
    {
        _portal = std::make_unique<GlobalShortcutsPortalDouble>(behaviour);
        ASSERT_TRUE(_portal->publish(_portalBus, portalService, portalPath));
    }

    // Members are destroyed in reverse order, so the double goes first and the bus last. Keep the
    // bus declared above the others.
    PrivateBus _bus;
    // QDBusConnection has no default constructor; these are unconnected placeholders until SetUp()
    // assigns them.
    QDBusConnection _portalBus{QString()};
    QDBusConnection _programBus{QString()};
    std::unique_ptr<GlobalShortcutsPortalDouble> _portal;
};

TEST_F(PortalGlobalHotkeyWithPortalDouble, BindsTheShortcutAndActivatesOnPress)
{
    publish();
    PortalGlobalHotkey hotkey(_programBus);
    ASSERT_TRUE(hotkey.registerShortcut(ctrlAltT)) << hotkey.errorString().toStdString();
    ASSERT_EQ(settledState(hotkey), GlobalHotkey::State::Registered)
        << hotkey.errorString().toStdString();

    // Fatal, because constFirst() on an empty list is undefined.
    ASSERT_EQ(_portal->bound().size(), 1);
    const GlobalShortcutsPortalDouble::Bound bound = _portal->bound().constFirst();
    EXPECT_EQ(bound.id, PortalGlobalHotkey::shortcutId);
    EXPECT_EQ(bound.properties.value("preferred_trigger").toString(), QStringLiteral("CTRL+ALT+t"));
    EXPECT_FALSE(bound.properties.value("description").toString().isEmpty());
    ASSERT_EQ(_portal->sessions().size(), 1);
    EXPECT_EQ(bound.session, _portal->sessions().constFirst());

    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    // Of the three presses only the last one has both the right session and the right id. The
    // first has a foreign id, the second a foreign session, and neither may activate the hotkey.
    _portal->press(bound.session, QStringLiteral("someone-elses-shortcut"));
    _portal->press(QStringLiteral("/org/freedesktop/portal/desktop/session/other/x"),
                   PortalGlobalHotkey::shortcutId);
    _portal->press(bound.session, PortalGlobalHotkey::shortcutId);
    ASSERT_TRUE(activated.wait(2000));
    // Leaves time for a wrong second activation to arrive before the count is checked.
    activated.wait(200);
    EXPECT_EQ(activated.count(), 1);
}

TEST_F(PortalGlobalHotkeyWithPortalDouble, UnregisteringClosesTheSession)
{
    publish();
    PortalGlobalHotkey hotkey(_programBus);
    ASSERT_TRUE(hotkey.registerShortcut(ctrlAltT));
    ASSERT_EQ(settledState(hotkey), GlobalHotkey::State::Registered);
    // Kept before unregistering, so that a press for the old session can still be sent afterwards.
    const QString session = _portal->sessions().constFirst();

    hotkey.unregisterShortcut();
    EXPECT_EQ(hotkey.state(), GlobalHotkey::State::Unregistered);
    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    _portal->press(session, PortalGlobalHotkey::shortcutId);
    EXPECT_FALSE(activated.wait(300));
    // The state changes at once, but the close request still has to reach the double, so this
    // polls for up to about one second.
    for (int round = 0; round < 20 && _portal->closedSessions().isEmpty(); ++round)
        QTest::qWait(50);
    EXPECT_EQ(_portal->closedSessions(), QStringList{session});
}

struct RefusalCase
{
    const char* label;
    GlobalShortcutsPortalDouble::Behaviour behaviour;
    const char* errorPart;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.label;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base.
class PortalRefusals : public PortalGlobalHotkeyWithPortalDouble,
                       public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(PortalRefusals, EndAsFailedWithAReason)
{
    publish(GetParam().behaviour);
    PortalGlobalHotkey hotkey(_programBus);
    // Connected before registering, so an activation at any point of the refused exchange is
    // counted.
    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    hotkey.registerShortcut(ctrlAltT);
    EXPECT_EQ(settledState(hotkey), GlobalHotkey::State::Failed);
    EXPECT_TRUE(hotkey.errorString().contains(QString::fromLatin1(GetParam().errorPart)))
        << hotkey.errorString().toStdString();

    // A press for a session that failed is not ours.
    for (const QString& session : _portal->sessions())
        _portal->press(session, PortalGlobalHotkey::shortcutId);
    EXPECT_FALSE(activated.wait(300));
}

// Each case differs from {0, 0, true} in a single value, so one step of the exchange goes wrong at
// a time. The text is only a part of the expected error, which leaves the rest of the wording
// free.
INSTANTIATE_TEST_SUITE_P(
    Answers, PortalRefusals,
    testing::Values(RefusalCase{"SessionRefused", {2, 0, true}, "could not"},
                    RefusalCase{"UserCancelledTheBinding", {0, 1, true}, "declined"},
                    RefusalCase{"NothingBound", {0, 0, false}, "did not bind"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// Nothing is published, so the portal's name has no owner on the bus. The refusal must show in the
// return value and the state without waiting.
TEST_F(PortalGlobalHotkeyWithPortalDouble, NoPortalFailsAtOnce)
{
    PortalGlobalHotkey hotkey(_programBus);
    EXPECT_FALSE(PortalGlobalHotkey::isAvailable(_programBus));
    EXPECT_FALSE(hotkey.registerShortcut(ctrlAltT));
    EXPECT_EQ(hotkey.state(), GlobalHotkey::State::Failed);
}

// The portal is published here, so its absence cannot be the reason for the refusal. The empty
// session list shows that the key is rejected before a session is opened.
TEST_F(PortalGlobalHotkeyWithPortalDouble, KeyWithoutATriggerNameFailsAtOnce)
{
    publish();
    PortalGlobalHotkey hotkey(_programBus);
    EXPECT_FALSE(hotkey.registerShortcut(KeyboardShortcut(Qt::Key_Eacute, Qt::ControlModifier)));
    EXPECT_TRUE(_portal->sessions().isEmpty());
}

TEST_F(PortalGlobalHotkeyWithPortalDouble, FactoryChoosesByPlatform)
{
    // Wayland without the portal: none, and the way out.
    GlobalHotkeyFactory::Choice none = GlobalHotkeyFactory::create("wayland", _programBus);
    // Checked before publish(), since the same call has to find the portal afterwards.
    EXPECT_EQ(none.backend, nullptr);
    EXPECT_TRUE(none.reason.contains("velmora toggle")) << none.reason.toStdString();

    publish();
    GlobalHotkeyFactory::Choice portal = GlobalHotkeyFactory::create("wayland", _programBus);
    ASSERT_NE(portal.backend, nullptr);
    EXPECT_EQ(portal.backend->backendName(), QStringLiteral("desktop portal"));
    EXPECT_TRUE(portal.reason.contains("portal")) << portal.reason.toStdString();

    // Neither X11 nor Wayland: none, even with the portal present.
    GlobalHotkeyFactory::Choice offscreen = GlobalHotkeyFactory::create("offscreen", _programBus);
    EXPECT_EQ(offscreen.backend, nullptr);
    EXPECT_FALSE(offscreen.reason.isEmpty());
}
