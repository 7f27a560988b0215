#include "FreedesktopScreenSaverIdleSource.h"
#include "IdleServiceDouble.h"
#include "IdleTimeSourceFactory.h"
#include "MutterIdleMonitorSource.h"
#include "PrivateBus.h"
#include "XScreenSaverIdleSource.h"
#include "XvfbDisplay.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QThread>

#include <functional>
#include <memory>

using namespace velmora;

namespace {

const QString mutterService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString mutterPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString mutterInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString freedesktopService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString freedesktopPath = QStringLiteral("/org/freedesktop/ScreenSaver");

std::unique_ptr<IdleServiceDouble> mutterDouble(IdleServiceDouble::Answer answer)
{
    return std::make_unique<IdleServiceDouble>(mutterInterface, QStringLiteral("GetIdletime"),
                                               std::move(answer));
}

std::unique_ptr<IdleServiceDouble> freedesktopDouble(IdleServiceDouble::Answer answer)
{
    return std::make_unique<IdleServiceDouble>(
        freedesktopService, QStringLiteral("GetSessionIdleTime"), std::move(answer));
}

} // namespace

// ---- The X server's count, for real under Xvfb ------------------------------------------

class XScreenSaverIdleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbDisplay::isInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(m_xvfb.start());
    }

    XvfbDisplay m_xvfb;
};

TEST_F(XScreenSaverIdleTest, IdleGrowsWhileNothingHappensAndDropsAfterInput)
{
    XScreenSaverIdleSource source(m_xvfb.display());
    ASSERT_TRUE(source.isAvailable());
    EXPECT_EQ(source.name(), QStringLiteral("X11 screen saver extension"));

    const std::optional<double> before = source.idleSeconds();
    ASSERT_TRUE(before.has_value());
    QThread::msleep(1500);
    const std::optional<double> after = source.idleSeconds();
    ASSERT_TRUE(after.has_value());
    EXPECT_GE(*after - *before, 1.3);
    EXPECT_LE(*after - *before, 3.0);

    ASSERT_TRUE(
        m_xvfb.xdotool({QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("10")}));
    EXPECT_LT(source.idleSeconds().value_or(99.0), 0.5);

    QThread::msleep(1200);
    EXPECT_GE(source.idleSeconds().value_or(0.0), 1.0);

    ASSERT_TRUE(m_xvfb.xdotool({QStringLiteral("key"), QStringLiteral("a")}));
    EXPECT_LT(source.idleSeconds().value_or(99.0), 0.5);
}

TEST_F(XScreenSaverIdleTest, ServerWithoutTheExtensionIsNotAvailable)
{
    m_xvfb.stop();
    ASSERT_TRUE(
        m_xvfb.start({}, {QStringLiteral("-extension"), QStringLiteral("MIT-SCREEN-SAVER")}));
    XScreenSaverIdleSource source(m_xvfb.display());
    EXPECT_FALSE(source.isAvailable());
    EXPECT_FALSE(source.idleSeconds().has_value());
}

TEST_F(XScreenSaverIdleTest, ServerThatGoesAwayGivesNoAnswerRatherThanZero)
{
    XScreenSaverIdleSource source(m_xvfb.display());
    ASSERT_TRUE(source.isAvailable());
    m_xvfb.stop();
    EXPECT_FALSE(source.idleSeconds().has_value());
    EXPECT_FALSE(source.idleSeconds().has_value()); // and stays quiet
}

TEST(XScreenSaverIdleSourceTest, DisplayThatDoesNotExistIsNotAvailable)
{
    XScreenSaverIdleSource source(QStringLiteral(":65000"));
    EXPECT_FALSE(source.isAvailable());
    EXPECT_FALSE(source.idleSeconds().has_value());
}

// ---- Desktop services over D-Bus (service doubles on a private bus) --------------------

class DBusIdleSourceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.start());
        m_serviceBus = m_bus.connect(QStringLiteral("service"));
        m_clientBus = m_bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(m_serviceBus.isConnected());
        ASSERT_TRUE(m_clientBus.isConnected());
    }

    PrivateBus m_bus;
    QDBusConnection m_serviceBus{QString()};
    QDBusConnection m_clientBus{QString()};
};

struct DBusIdleCase
{
    const char* label;
    bool mutter; // else the freedesktop service
    bool published;
    IdleServiceDouble::Answer answer;
    std::optional<double> expectedSeconds; // nullopt: not available
};

void PrintTo(const DBusIdleCase& c, std::ostream* os)
{
    *os << c.label;
}

class DBusIdleSourceCases : public DBusIdleSourceTest,
                            public testing::WithParamInterface<DBusIdleCase>
{
};

TEST_P(DBusIdleSourceCases, AnswersTheServicesMillisecondsAsSeconds)
{
    const DBusIdleCase& c = GetParam();
    std::unique_ptr<IdleServiceDouble> service =
        c.mutter ? mutterDouble(c.answer) : freedesktopDouble(c.answer);
    if (c.published) {
        ASSERT_TRUE(service->publish(m_serviceBus, c.mutter ? mutterService : freedesktopService,
                                     c.mutter ? mutterPath : freedesktopPath));
    }

    std::unique_ptr<IdleTimeSource> source;
    if (c.mutter)
        source = std::make_unique<MutterIdleMonitorSource>(m_clientBus);
    else
        source = std::make_unique<FreedesktopScreenSaverIdleSource>(m_clientBus);

    EXPECT_EQ(source->isAvailable(), c.expectedSeconds.has_value());
    const std::optional<double> seconds = source->idleSeconds();
    ASSERT_EQ(seconds.has_value(), c.expectedSeconds.has_value());
    if (seconds) {
        EXPECT_DOUBLE_EQ(*seconds, *c.expectedSeconds);
    }
    if (c.published) {
        EXPECT_GE(service->callCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Services, DBusIdleSourceCases,
    testing::Values(
        DBusIdleCase{"MutterMilliseconds", true, true,
                     IdleServiceDouble::Answer::with(QVariant::fromValue(qulonglong(123456))),
                     123.456},
        DBusIdleCase{"MutterJustActive", true, true,
                     IdleServiceDouble::Answer::with(QVariant::fromValue(qulonglong(0))), 0.0},
        DBusIdleCase{"FreedesktopMilliseconds", false, true,
                     IdleServiceDouble::Answer::with(QVariant::fromValue(uint(4500))), 4.5},
        DBusIdleCase{"MutterAbsent", true, false, {}, std::nullopt},
        DBusIdleCase{"FreedesktopAbsent", false, false, {}, std::nullopt},
        DBusIdleCase{"FreedesktopRefusesOnWayland", false, true,
                     IdleServiceDouble::Answer::refusal(
                         QStringLiteral("org.freedesktop.DBus.Error.NotSupported")),
                     std::nullopt},
        DBusIdleCase{"FreedesktopWithoutTheMethod", false, true,
                     IdleServiceDouble::Answer::refusal(
                         QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")),
                     std::nullopt},
        DBusIdleCase{"AnswerThatIsNoNumber", true, true,
                     IdleServiceDouble::Answer::with(QVariant(QStringLiteral("5000"))),
                     std::nullopt},
        DBusIdleCase{"NegativeAnswer", false, true,
                     IdleServiceDouble::Answer::with(QVariant::fromValue(int(-5))), std::nullopt},
        DBusIdleCase{"AnswerTooLate", true, true,
                     IdleServiceDouble::Answer::late(QVariant::fromValue(qulonglong(1000)),
                                                     DBusIdleTimeSource::callTimeoutMs + 700),
                     std::nullopt}),
    [](const testing::TestParamInfo<DBusIdleCase>& info) { return std::string(info.param.label); });

TEST_F(DBusIdleSourceTest, ServiceThatStopsAnsweringGivesNoAnswerRatherThanZero)
{
    auto service =
        mutterDouble(IdleServiceDouble::Answer::with(QVariant::fromValue(qulonglong(700000))));
    ASSERT_TRUE(service->publish(m_serviceBus, mutterService, mutterPath));
    MutterIdleMonitorSource source(m_clientBus);
    ASSERT_TRUE(source.isAvailable());
    EXPECT_DOUBLE_EQ(source.idleSeconds().value_or(-1), 700.0);

    m_serviceBus.unregisterService(mutterService);
    EXPECT_FALSE(source.idleSeconds().has_value());
}

// ---- Choosing the source -----------------------------------------------------------------

enum class XServer { None, WithIdleExtension, WithoutIdleExtension };

struct SelectionCase
{
    const char* label;
    XServer xServer;
    bool waylandSession;
    std::optional<IdleServiceDouble::Answer> mutter;
    std::optional<IdleServiceDouble::Answer> freedesktop;
    const char* expectedName;
    std::optional<double> expectedSeconds; // checked when given
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << c.label;
}

class IdleSourceSelectionCases : public DBusIdleSourceTest,
                                 public testing::WithParamInterface<SelectionCase>
{
};

TEST_P(IdleSourceSelectionCases, TakesTheFirstSourceThatAnswers)
{
    const SelectionCase& c = GetParam();
    IdleTimeSourceFactory::Environment environment;
    environment.sessionBus = m_clientBus;

    XvfbDisplay xvfb;
    if (c.xServer != XServer::None) {
        if (!XvfbDisplay::isInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        QStringList arguments;
        if (c.xServer == XServer::WithoutIdleExtension)
            arguments << QStringLiteral("-extension") << QStringLiteral("MIT-SCREEN-SAVER");
        ASSERT_TRUE(xvfb.start({}, arguments));
        environment.x11Display = xvfb.display();
    }
    // On a Wayland session an X server is Xwayland, which only sees input to X11
    // clients; the compositor named here does not exist.
    if (c.waylandSession)
        environment.waylandDisplay = QStringLiteral("velmora-test-no-such-compositor");

    std::unique_ptr<IdleServiceDouble> mutter;
    std::unique_ptr<IdleServiceDouble> freedesktop;
    if (c.mutter) {
        mutter = mutterDouble(*c.mutter);
        ASSERT_TRUE(mutter->publish(m_serviceBus, mutterService, mutterPath));
    }
    if (c.freedesktop) {
        freedesktop = freedesktopDouble(*c.freedesktop);
        ASSERT_TRUE(freedesktop->publish(m_serviceBus, freedesktopService, freedesktopPath));
    }

    std::unique_ptr<IdleTimeSource> source = IdleTimeSourceFactory::create(environment);
    EXPECT_EQ(source->name(), QString::fromLatin1(c.expectedName));
    EXPECT_EQ(source->isAvailable(), source->name() != IdleTimeSourceFactory::noneName());
    if (c.expectedSeconds) {
        EXPECT_DOUBLE_EQ(source->idleSeconds().value_or(-1), *c.expectedSeconds);
    }
    if (source->name() == IdleTimeSourceFactory::noneName()) {
        EXPECT_FALSE(source->idleSeconds().has_value());
    }
}

namespace {

IdleServiceDouble::Answer milliseconds(qulonglong value)
{
    return IdleServiceDouble::Answer::with(QVariant::fromValue(value));
}

IdleServiceDouble::Answer millisecondsAsUint(uint value)
{
    return IdleServiceDouble::Answer::with(QVariant::fromValue(value));
}

const IdleServiceDouble::Answer notSupported =
    IdleServiceDouble::Answer::refusal(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Desktops, IdleSourceSelectionCases,
    testing::Values(
        SelectionCase{"NoDisplayAndNoServices", XServer::None, false, std::nullopt, std::nullopt,
                      "none", std::nullopt},
        SelectionCase{"OnlyARefusingService", XServer::None, false, std::nullopt, notSupported,
                      "none", std::nullopt},
        SelectionCase{"X11ServerComesFirst", XServer::WithIdleExtension, false, milliseconds(1),
                      std::nullopt, "X11 screen saver extension", std::nullopt},
        SelectionCase{"X11WithoutTheExtensionFallsBack", XServer::WithoutIdleExtension, false,
                      std::nullopt, millisecondsAsUint(2000), "freedesktop screen saver service",
                      2.0},
        SelectionCase{"WaylandSessionDoesNotTrustXwayland", XServer::WithIdleExtension, true,
                      milliseconds(42000), std::nullopt, "GNOME idle monitor", 42.0},
        SelectionCase{"GnomeBeforeFreedesktop", XServer::None, false, milliseconds(3000),
                      millisecondsAsUint(9000), "GNOME idle monitor", 3.0}),
    [](const testing::TestParamInfo<SelectionCase>& info) {
        return std::string(info.param.label);
    });

TEST(IdleSourceSelectionTest, NoDisplayAndNoBusGivesNone)
{
    std::unique_ptr<IdleTimeSource> source =
        IdleTimeSourceFactory::create(IdleTimeSourceFactory::Environment{});
    EXPECT_EQ(source->name(), QStringLiteral("none"));
    EXPECT_FALSE(source->isAvailable());
    EXPECT_FALSE(source->idleSeconds().has_value());
}
