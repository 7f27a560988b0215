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
        ASSERT_TRUE(m_bus.start());
        m_portalBus = m_bus.connect(QStringLiteral("portal"));
        m_programBus = m_bus.connect(QStringLiteral("program"));
        ASSERT_TRUE(m_programBus.isConnected());
    }

    void publish() { publish(GlobalShortcutsPortalDouble::Behaviour()); }
    void publish(GlobalShortcutsPortalDouble::Behaviour behaviour)
    {
        m_portal = std::make_unique<GlobalShortcutsPortalDouble>(behaviour);
        ASSERT_TRUE(m_portal->publish(m_portalBus, portalService, portalPath));
    }

    PrivateBus m_bus;
    QDBusConnection m_portalBus{QString()};
    QDBusConnection m_programBus{QString()};
    std::unique_ptr<GlobalShortcutsPortalDouble> m_portal;
};

TEST_F(PortalGlobalHotkeyWithPortalDouble, BindsTheShortcutAndActivatesOnPress)
{
    publish();
    PortalGlobalHotkey hotkey(m_programBus);
    ASSERT_TRUE(hotkey.registerShortcut(ctrlAltT)) << hotkey.errorString().toStdString();
    ASSERT_EQ(settledState(hotkey), GlobalHotkey::State::Registered)
        << hotkey.errorString().toStdString();

    ASSERT_EQ(m_portal->bound().size(), 1);
    const GlobalShortcutsPortalDouble::Bound bound = m_portal->bound().constFirst();
    EXPECT_EQ(bound.id, PortalGlobalHotkey::shortcutId);
    EXPECT_EQ(bound.properties.value("preferred_trigger").toString(), QStringLiteral("CTRL+ALT+t"));
    EXPECT_FALSE(bound.properties.value("description").toString().isEmpty());
    ASSERT_EQ(m_portal->sessions().size(), 1);
    EXPECT_EQ(bound.session, m_portal->sessions().constFirst());

    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    m_portal->press(bound.session, QStringLiteral("someone-elses-shortcut"));
    m_portal->press(QStringLiteral("/org/freedesktop/portal/desktop/session/other/x"),
                    PortalGlobalHotkey::shortcutId);
    m_portal->press(bound.session, PortalGlobalHotkey::shortcutId);
    ASSERT_TRUE(activated.wait(2000));
    activated.wait(200);
    EXPECT_EQ(activated.count(), 1);
}

TEST_F(PortalGlobalHotkeyWithPortalDouble, UnregisteringClosesTheSession)
{
    publish();
    PortalGlobalHotkey hotkey(m_programBus);
    ASSERT_TRUE(hotkey.registerShortcut(ctrlAltT));
    ASSERT_EQ(settledState(hotkey), GlobalHotkey::State::Registered);
    const QString session = m_portal->sessions().constFirst();

    hotkey.unregisterShortcut();
    EXPECT_EQ(hotkey.state(), GlobalHotkey::State::Unregistered);
    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    m_portal->press(session, PortalGlobalHotkey::shortcutId);
    EXPECT_FALSE(activated.wait(300));
    for (int round = 0; round < 20 && m_portal->closedSessions().isEmpty(); ++round)
        QTest::qWait(50);
    EXPECT_EQ(m_portal->closedSessions(), QStringList{session});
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

class PortalRefusals : public PortalGlobalHotkeyWithPortalDouble,
                       public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(PortalRefusals, EndAsFailedWithAReason)
{
    publish(GetParam().behaviour);
    PortalGlobalHotkey hotkey(m_programBus);
    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    hotkey.registerShortcut(ctrlAltT);
    EXPECT_EQ(settledState(hotkey), GlobalHotkey::State::Failed);
    EXPECT_TRUE(hotkey.errorString().contains(QString::fromLatin1(GetParam().errorPart)))
        << hotkey.errorString().toStdString();

    // A press for a session that failed is not ours.
    for (const QString& session : m_portal->sessions())
        m_portal->press(session, PortalGlobalHotkey::shortcutId);
    EXPECT_FALSE(activated.wait(300));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PortalRefusals,
    testing::Values(RefusalCase{"SessionRefused", {2, 0, true}, "could not"},
                    RefusalCase{"UserCancelledTheBinding", {0, 1, true}, "declined"},
                    RefusalCase{"NothingBound", {0, 0, false}, "did not bind"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

TEST_F(PortalGlobalHotkeyWithPortalDouble, NoPortalFailsAtOnce)
{
    PortalGlobalHotkey hotkey(m_programBus);
    EXPECT_FALSE(PortalGlobalHotkey::isAvailable(m_programBus));
    EXPECT_FALSE(hotkey.registerShortcut(ctrlAltT));
    EXPECT_EQ(hotkey.state(), GlobalHotkey::State::Failed);
}

TEST_F(PortalGlobalHotkeyWithPortalDouble, KeyWithoutATriggerNameFailsAtOnce)
{
    publish();
    PortalGlobalHotkey hotkey(m_programBus);
    EXPECT_FALSE(hotkey.registerShortcut(KeyboardShortcut(Qt::Key_Eacute, Qt::ControlModifier)));
    EXPECT_TRUE(m_portal->sessions().isEmpty());
}

TEST_F(PortalGlobalHotkeyWithPortalDouble, FactoryChoosesByPlatform)
{
    // Wayland without the portal: none, and the way out.
    GlobalHotkeyFactory::Choice none = GlobalHotkeyFactory::create("wayland", m_programBus);
    EXPECT_EQ(none.hotkey, nullptr);
    EXPECT_TRUE(none.unavailableReason.contains("velmora toggle"))
        << none.unavailableReason.toStdString();

    publish();
    GlobalHotkeyFactory::Choice portal = GlobalHotkeyFactory::create("wayland", m_programBus);
    ASSERT_NE(portal.hotkey, nullptr);
    EXPECT_EQ(portal.hotkey->backendName(), QStringLiteral("desktop portal"));
    EXPECT_TRUE(portal.unavailableReason.isEmpty());

    // Neither X11 nor Wayland: none, even with the portal present.
    GlobalHotkeyFactory::Choice offscreen = GlobalHotkeyFactory::create("offscreen", m_programBus);
    EXPECT_EQ(offscreen.hotkey, nullptr);
    EXPECT_FALSE(offscreen.unavailableReason.isEmpty());
}
