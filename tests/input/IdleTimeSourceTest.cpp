/*
 * Checks the idle time sources against real traffic: an Xvfb server for the X11 source, and
 * service doubles on a private bus for the two D-Bus sources. The last part runs the factory over
 * combinations of X server, Wayland session and services, and checks which source it picks and the
 * reason it gives. Throughout, a source that can't tell must return no value instead of zero,
 * since zero means the user was active just now. The D-Bus tests publish their double on one
 * connection and query it through another, and publishing has to come before the source or factory
 * is asked.
 */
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
// Serves as bus name and as interface name in freedesktopDouble, because the two are spelled
// alike.
const QString freedesktopService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString freedesktopPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// The double isn't on the bus yet; the caller publishes it, or leaves it unpublished to stand for
// an absent service.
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
    // A skip or a failed assertion in SetUp keeps the test body from running, so the tests can
    // rely on a started server.
    void SetUp() override
    {
        if (!XvfbDisplay::isInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(_xvfb.start());
    }

    // GoogleTest builds a new fixture for each test, so a test may stop or restart its server
    // without affecting the others.
    XvfbDisplay _xvfb;
};

TEST_F(XScreenSaverIdleTest, IdleGrowsWhileNothingHappensAndDropsAfterInput)
{
    XScreenSaverIdleSource source(_xvfb.display());
    ASSERT_TRUE(source.isAvailable());
    EXPECT_EQ(source.name(), QStringLiteral("X11 screen saver extension"));

    // Growth is measured as a difference because the server has already been idle for an unknown
    // time when the test begins.
    const std::optional<double> before = source.idleSeconds();
    ASSERT_TRUE(before.has_value());
    QThread::msleep(1500);
    const std::optional<double> after = source.idleSeconds();
    ASSERT_TRUE(after.has_value());
    // About 1.5 s should have passed. The lower bound leaves 0.2 s for coarse counting, the upper
    // one another 1.5 s for a slow machine.
    EXPECT_GE(*after - *before, 1.3);
    EXPECT_LE(*after - *before, 3.0);

    ASSERT_TRUE(
        _xvfb.xdotool({QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("10")}));
    // The fallback is picked to fail the comparison: 99.0 where a small value is expected, 0.0
    // below where a large one is. A missing answer therefore can't pass.
    EXPECT_LT(source.idleSeconds().value_or(99.0), 0.5);

    // Shows that counting starts again after the pointer moved, which also gives the key press
    // below a count of at least a second to reset.
    QThread::msleep(1200);
    EXPECT_GE(source.idleSeconds().value_or(0.0), 1.0);

    ASSERT_TRUE(_xvfb.xdotool({QStringLiteral("key"), QStringLiteral("a")}));
    EXPECT_LT(source.idleSeconds().value_or(99.0), 0.5);
}

TEST_F(XScreenSaverIdleTest, ServerWithoutTheExtensionIsNotAvailable)
{
    // SetUp has started a server with its default extensions, so it must go before one with the
    // extension switched off can take its place.
    _xvfb.stop();
    ASSERT_TRUE(
        _xvfb.start({}, {QStringLiteral("-extension"), QStringLiteral("MIT-SCREEN-SAVER")}));
    XScreenSaverIdleSource source(_xvfb.display());
    EXPECT_FALSE(source.isAvailable());
    EXPECT_FALSE(source.idleSeconds().has_value());
}

TEST_F(XScreenSaverIdleTest, ServerThatGoesAwayGivesNoAnswerRatherThanZero)
{
    XScreenSaverIdleSource source(_xvfb.display());
    ASSERT_TRUE(source.isAvailable());
    // The source was opened while the server lived, so this covers a connection lost in use,
    // unlike the display below that never existed.
    _xvfb.stop();
    EXPECT_FALSE(source.idleSeconds().has_value());
    EXPECT_FALSE(source.idleSeconds().has_value()); // and stays quiet
}

TEST(XScreenSaverIdleSourceTest, DisplayThatDoesNotExistIsNotAvailable)
{
    // A plain TEST without the fixture, so it runs even where Xvfb isn't installed.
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
        ASSERT_TRUE(_bus.start());
        // Two connections make the call cross the bus as it would between two programs.
        _serviceBus = _bus.connect(QStringLiteral("service"));
        _clientBus = _bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(_serviceBus.isConnected());
        ASSERT_TRUE(_clientBus.isConnected());
    }

    PrivateBus _bus;
    // QDBusConnection has no default constructor, so these are placeholders until SetUp assigns
    // the real connections.
    QDBusConnection _serviceBus{QString()};
    QDBusConnection _clientBus{QString()};
};

struct DBusIdleCase
{
    const char* label;
    bool mutter; // else the freedesktop service
    bool published;
    // Has no effect when published is false, since the double is then never reached.
    IdleServiceDouble::Answer answer;
    // Sets the expectation for isAvailable() as well as for idleSeconds().
    std::optional<double> expectedSeconds; // nullopt: not available
};

// GoogleTest finds this by argument lookup and prints the label in failure messages in place of
// the struct's raw bytes.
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
        ASSERT_TRUE(service->publish(_serviceBus, c.mutter ? mutterService : freedesktopService,
                                     c.mutter ? mutterPath : freedesktopPath));
    }

    std::unique_ptr<IdleTimeSource> source;
    if (c.mutter)
        source = std::make_unique<MutterIdleMonitorSource>(_clientBus);
    else
        source = std::make_unique<FreedesktopScreenSaverIdleSource>(_clientBus);

    EXPECT_EQ(source->isAvailable(), c.expectedSeconds.has_value());
    const std::optional<double> seconds = source->idleSeconds();
    // Must be an ASSERT: once both agree on having a value, expectedSeconds can be dereferenced
    // below.
    ASSERT_EQ(seconds.has_value(), c.expectedSeconds.has_value());
    if (seconds) {
        EXPECT_DOUBLE_EQ(*seconds, *c.expectedSeconds);
    }
    if (c.published) {
        // Proves the answer came over the bus. The exact number is left open because both
        // isAvailable() and idleSeconds() may ask the service.
        EXPECT_GE(service->callCount(), 1);
    }
}

// Milliseconds are divided by 1000, so 123456 becomes 123.456 and 4500 becomes 4.5. A zero is a
// valid answer. The text "5000" is refused although it would convert to a number, and so is -5.
// The late case waits 700 ms beyond the source's own call timeout, so the reply comes after the
// source has given up.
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
    ASSERT_TRUE(service->publish(_serviceBus, mutterService, mutterPath));
    MutterIdleMonitorSource source(_clientBus);
    ASSERT_TRUE(source.isAvailable());
    EXPECT_DOUBLE_EQ(source.idleSeconds().value_or(-1), 700.0);

    // Gives up the bus name while the double still exists, so the source that answered 700 s a
    // moment ago now finds no owner for the name.
    _serviceBus.unregisterService(mutterService);
    EXPECT_FALSE(source.idleSeconds().has_value());
}

// ---- Choosing the source -----------------------------------------------------------------

enum class XServer { None, WithIdleExtension, WithoutIdleExtension };

// An unset mutter or freedesktop answer means that service isn't published at all, which differs
// from a published one that refuses.
struct SelectionCase
{
    const char* label;
    XServer xServer;
    bool waylandSession;
    std::optional<IdleServiceDouble::Answer> mutter;
    std::optional<IdleServiceDouble::Answer> freedesktop;
    // Null when no source should be chosen.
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
    environment.sessionBus = _clientBus;

    // Declared outside the if so that the server lives until the chosen source has been queried at
    // the end.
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

    // These also outlive the block that fills them, because the factory and the chosen source call
    // them later.
    std::unique_ptr<IdleServiceDouble> mutter;
    std::unique_ptr<IdleServiceDouble> freedesktop;
    if (c.mutter) {
        mutter = mutterDouble(*c.mutter);
        ASSERT_TRUE(mutter->publish(_serviceBus, mutterService, mutterPath));
    }
    if (c.freedesktop) {
        freedesktop = freedesktopDouble(*c.freedesktop);
        ASSERT_TRUE(freedesktop->publish(_serviceBus, freedesktopService, freedesktopPath));
    }

    IdleTimeSourceFactory::Choice choice = IdleTimeSourceFactory::create(environment);
    // A reason is required in both outcomes: it begins with "none" on failure and contains the
    // source's name on success.
    EXPECT_FALSE(choice.reason.isEmpty());
    if (!c.expectedName) {
        EXPECT_EQ(choice.backend, nullptr);
        EXPECT_TRUE(choice.reason.startsWith(QStringLiteral("none")))
            << choice.reason.toStdString();
        // Leaves before the checks below, which dereference the backend.
        return;
    }
    ASSERT_NE(choice.backend, nullptr);
    EXPECT_EQ(choice.backend->name(), QString::fromLatin1(c.expectedName));
    EXPECT_TRUE(choice.backend->isAvailable());
    EXPECT_TRUE(choice.reason.contains(choice.backend->name()));
    if (c.expectedSeconds) {
        EXPECT_DOUBLE_EQ(choice.backend->idleSeconds().value_or(-1), *c.expectedSeconds);
    }
}

namespace {

// The QVariant's type decides the D-Bus type: qulonglong travels as t for the Mutter double, uint
// as u for the freedesktop one below.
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

// Rival answers differ so that the value also shows who won: with 3000 and 9000 offered, 3.0 must
// come from GNOME. The X11 case gives no seconds because a real server's count can't be foretold,
// while its rival's 1 ms answer must be passed over. With a Wayland session the same kind of
// server loses to the GNOME service's 42000 ms, read as 42.0.
INSTANTIATE_TEST_SUITE_P(
    Desktops, IdleSourceSelectionCases,
    testing::Values(
        SelectionCase{"NoDisplayAndNoServices", XServer::None, false, std::nullopt, std::nullopt,
                      nullptr, std::nullopt},
        SelectionCase{"OnlyARefusingService", XServer::None, false, std::nullopt, notSupported,
                      nullptr, std::nullopt},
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

// Uses neither bus nor display, and pins the whole text of the reason, so rewording it in the
// factory breaks this test.
TEST(IdleSourceSelectionTest, NoDisplayAndNoBusGivesNoneWithTheReason)
{
    const IdleTimeSourceFactory::Choice choice =
        IdleTimeSourceFactory::create(IdleTimeSourceFactory::Environment{});
    EXPECT_EQ(choice.backend, nullptr);
    EXPECT_EQ(choice.reason,
              QStringLiteral("none: no X11 display, session bus or Wayland display"));
}
