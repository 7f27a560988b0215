// The pill on the panel a new user gets on Debian: xfce4-panel with its stock
// configuration, whose tray has square icons on (a 22x22 slot). First the real program,
// driven with xdotool and read back from screenshots; then the pill view of this
// process in every size, in the square slot and in a full-width one.
#include "PillPixels.h"
#include "ProgramWorld.h"
#include "RecordingStatusItem.h"
#include "SharedPill.h"
#include "StatusItem.h"
#include "TrayTestSupport.h"
#include "TrayToolTip.h"
#include "XEmbedTray.h"
#include "ZRHeartbeat.h"
#include "ZRVelmoraStatusView.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::uint64_t projectSeconds = 1 * 3600 + 23 * 60 + 45; // 01:23:45
constexpr int waitMs = 10000;

QString velmora()
{
    return QStringLiteral(VELMORA_PROGRAM);
}

// The real program's tray icon: a window of class "velmora" inside the tray.
std::uint32_t programIcon()
{
    const QString tree =
        traySession()
            .run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
            .output;
    const QRegularExpression line(QStringLiteral("^\\s+(0x[0-9a-f]+) \"Velmora\": \\(\"velmora\" "),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(tree); it.hasNext();) {
        const std::uint32_t id = it.next().captured(1).toUInt(nullptr, 16);
        const WindowPlacement placement = windowPlacement(id);
        if (placement.viewable && placement.parent != rootWindowId())
            return id;
    }
    return 0;
}

// Where the program's pop-up windows (override-redirect) are shown: its tool tip, or
// else its menus.
enum class PopUp { Menu, ToolTip };
QList<QRect> programPopUps(PopUp kind)
{
    QList<QRect> found;
    const QString ids = traySession()
                            .run(QStringLiteral("xdotool"),
                                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--classname"), QStringLiteral("^velmora$")})
                            .output;
    for (const QString& line : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString id = line.trimmed();
        const QString stats = traySession()
                                  .run(QStringLiteral("xwininfo"),
                                       {QStringLiteral("-stats"), QStringLiteral("-id"), id})
                                  .output;
        if (!stats.contains(QStringLiteral("Override Redirect State: yes")))
            continue;
        const bool toolTip =
            traySession()
                .run(QStringLiteral("xprop"),
                     {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE")})
                .output.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP"));
        if (toolTip == (kind == PopUp::ToolTip))
            found.append(windowPlacement(id.toUInt()).rect);
    }
    return found;
}

void xdotool(const QStringList& arguments)
{
    traySession().run(QStringLiteral("xdotool"), arguments);
}

QImage screenArea(const QRect& area, const QString& name = QStringLiteral("tray-xfce-stock"))
{
    return takeScreenshot(name).copy(area);
}

// The panel's own colour beside the icon.
QColor panelBeside(const QRect& slot)
{
    return QColor(takeScreenshot(QStringLiteral("tray-xfce-stock"))
                      .pixel(slot.left() - 1, slot.center().y()));
}

class XfceStockPanelTest : public ::testing::Test
{
protected:
    // Once for the program: the suites below derive from this one and run it again.
    static void SetUpTestSuite()
    {
        static bool started = false;
        if (started || !QFile::exists(QStringLiteral("/etc/xdg/xfce4/panel/default.xml")))
            return; // without the configuration each case says why it skips
        started = true;
        ASSERT_TRUE(traySession().startXfcePanel(TraySession::PanelSetup::Stock))
            << qPrintable(traySession().error());
        ASSERT_TRUE(
            QTest::qWaitFor([] { return velmora::XEmbedTray::trayManagerPresent(); }, 20000));
    }

    void SetUp() override
    {
        if (!QFile::exists(QStringLiteral("/etc/xdg/xfce4/panel/default.xml")))
            GTEST_SKIP() << "xfce4-panel's stock configuration is not installed";
    }

    // The program with one project at 01:23:45, stopped; waits for its icon in the tray.
    static void startProgram()
    {
        if (traySession().programRunning())
            return;
        const QString folder = traySession().configHome() + QStringLiteral("/Velmora");
        QDir().mkpath(folder);
        QFile settings(folder + QStringLiteral("/Velmora.plist"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Tasks</key><array><dict><key>name</key><string>Website redesign</string>
<key>time</key><integer>%1</integer></dict></array>
<key>LastTaskIndex</key><integer>0</integer>
</dict></plist>
)")
                           .arg(projectSeconds)
                           .toUtf8());
        settings.close();
        ASSERT_TRUE(traySession().startProgram(velmora()));
        ASSERT_TRUE(QTest::qWaitFor([] { return programIcon() != 0; }, 20000))
            << qPrintable(traySession().programLog());
    }

    // Where the program's icon is, once the panel has given it its place.
    static QRect programSlot()
    {
        QRect slot;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                slot = windowPlacement(programIcon()).rect;
                return slot.width() >= 16 && slot.height() >= 16 && slot.left() > 0;
            },
            waitMs));
        return slot;
    }

    // What the program's pill must look like in its slot: the same view, drawn here
    // with the program's defaults.
    static QImage expectedProgramPill(const QSize& slot, bool running)
    {
        QTemporaryDir dir;
        QSettings defaults(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        RecordingStatusItem item;
        item.setSlot(slot);
        ZRVelmoraStatusView view(&item, defaults);
        ZRHeartbeat::setCurrentTime(projectSeconds);
        if (running)
            ZRHeartbeat::start();
        const QImage image = view.render(1.0);
        ZRHeartbeat::stop();
        return image;
    }
};

TEST_F(XfceStockPanelTest, TheProgramShowsItsWholePillInTheSquareSlot)
{
    startProgram();
    const QRect slot = programSlot();
    EXPECT_EQ(slot.width(), slot.height()) << "the stock tray's square icons";
    const QImage expected =
        overBackground(expectedProgramPill(slot.size(), false), panelBeside(slot));
    QImage shown;
    const bool same = QTest::qWaitFor(
        [&] {
            shown = screenArea(programSlot());
            return differingPixels(shown, expected) == 0;
        },
        waitMs);
    shown.save(QStringLiteral(VELMORA_TRAY_SCREENSHOT_DIR "/tray-xfce-stock-slot.png"));
    EXPECT_TRUE(same) << differingPixels(shown, expected) << " pixels differ; see "
                      << "tray-xfce-stock-slot.png";
}

// However the status menu closes, the highlight goes with it: the slot looks as it did.
struct MenuClosing
{
    const char* name;
    QStringList xdotool; // what closes it; "@pillx" and "@pilly" are the pill's centre
};

class XfceMenuClosingTest : public XfceStockPanelTest,
                            public ::testing::WithParamInterface<MenuClosing>
{
};

TEST_P(XfceMenuClosingTest, TakesTheHighlightOff)
{
    startProgram();
    const QRect slot = programSlot();
    const QImage before = screenArea(slot);
    const QString x = QString::number(slot.center().x());
    const QString y = QString::number(slot.center().y());
    xdotool({QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([] { return !programPopUps(PopUp::Menu).isEmpty(); }, waitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return differingPixels(screenArea(slot), before) > 0; }, waitMs))
        << "the pill is highlighted while its menu is open";

    QStringList closing = GetParam().xdotool;
    closing.replaceInStrings(QStringLiteral("@pillx"), x);
    closing.replaceInStrings(QStringLiteral("@pilly"), y);
    xdotool(closing);
    ASSERT_TRUE(QTest::qWaitFor([] { return programPopUps(PopUp::Menu).isEmpty(); }, waitMs));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("150")});
    QImage after;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            after = screenArea(slot, QStringLiteral("tray-xfce-stock-after-menu"));
            return differingPixels(after, before) == 0;
        },
        waitMs))
        << differingPixels(after, before) << " pixels still differ after the menu closed";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, XfceMenuClosingTest,
    ::testing::Values(
        MenuClosing{"Escape", {QStringLiteral("key"), QStringLiteral("Escape")}},
        MenuClosing{"ClickOnThePill",
                    {QStringLiteral("mousemove"), QStringLiteral("@pillx"),
                     QStringLiteral("@pilly"), QStringLiteral("click"), QStringLiteral("1")}},
        MenuClosing{"ClickOnTheDesktop",
                    {QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("150"),
                     QStringLiteral("click"), QStringLiteral("1")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XfceStockPanelTest, ARunningClockShowsInThePillWithTheSecondsShown)
{
    startProgram();
    const QRect slot = programSlot();
    EXPECT_EQ(redPixels(screenArea(slot)), 0);
    ASSERT_EQ(traySession().run(velmora(), {QStringLiteral("start")}).exitCode, 0);
    QImage running;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            running = screenArea(slot, QStringLiteral("tray-xfce-stock-running"));
            return redPixels(running) >= slot.width() / 2;
        },
        waitMs))
        << redPixels(running) << " red pixels while running";
    ASSERT_EQ(traySession().run(velmora(), {QStringLiteral("stop")}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return redPixels(screenArea(slot)) == 0; }, waitMs));
    // The clock moved on: the next case starts the program afresh at 01:23:45.
    traySession().stopProgram();
}

TEST_F(XfceStockPanelTest, HoveringThePillShowsItsToolTip)
{
    startProgram();
    const QRect slot = programSlot();
    xdotool({QStringLiteral("mousemove"), QString::number(slot.center().x()),
             QString::number(slot.center().y())});
    QRect tip;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QRect> tips = programPopUps(PopUp::ToolTip);
            tip = tips.isEmpty() ? QRect() : tips.first();
            return !tip.isEmpty();
        },
        waitMs));
    // Under the icon of a panel at the top, two lines of text on the tool tip's ground.
    EXPECT_GE(tip.top(), slot.bottom());
    EXPECT_LE(tip.top(), slot.bottom() + 12);
    EXPECT_TRUE(tip.left() <= slot.center().x() && slot.center().x() <= tip.right());
    EXPECT_GE(tip.height(), 24);
    const QImage shown = screenArea(tip, QStringLiteral("tray-xfce-stock-tooltip"));
    const QColor ground(shown.pixel(2, shown.height() / 2));
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ink += std::abs(QColor(shown.pixel(x, y)).lightness() - ground.lightness()) > 80;
    EXPECT_GT(ink, 40);

    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("150")});
    EXPECT_TRUE(QTest::qWaitFor([] { return programPopUps(PopUp::ToolTip).isEmpty(); }, waitMs));
}

// The pill view of this process in the same panel, in every size and both slots the
// stock tray gives: square icons (on by default) and full width (the tray's "Square
// icons" off). Each row follows the one before in the same icon, so a pixel left over
// from an earlier size or slot would show.
enum class PanelSlot { Square, Wide, Vertical };

struct SizeCase
{
    const char* name;
    PanelSlot slot;
    int timerSize;
    bool hideSeconds;
};

class XfcePillSizeTest : public XfceStockPanelTest, public ::testing::WithParamInterface<SizeCase>
{
protected:
    static void TearDownTestSuite() { shared.reset(); }

    static QString xfconf(const QStringList& arguments)
    {
        QStringList all{QStringLiteral("-c"), QStringLiteral("xfce4-panel")};
        all += arguments;
        const TraySession::Result result = traySession().run(QStringLiteral("xfconf-query"), all);
        EXPECT_EQ(result.exitCode, 0)
            << qPrintable(all.join(' ')) << ": " << qPrintable(result.output);
        return result.output;
    }

    // The tray's "Square icons", and the top panel turned vertical (at the left).
    static void setPanel(PanelSlot slot)
    {
        // The systray plugin's property, whatever its number in the stock configuration.
        const QString plugins = xfconf({QStringLiteral("-p"), QStringLiteral("/plugins"),
                                        QStringLiteral("-l"), QStringLiteral("-v")});
        const QString plugin =
            QRegularExpression(QStringLiteral("^(/plugins/plugin-\\d+)\\s+systray$"),
                               QRegularExpression::MultilineOption)
                .match(plugins)
                .captured(1);
        ASSERT_FALSE(plugin.isEmpty()) << qPrintable(plugins);
        const auto flag = [](bool on) {
            return on ? QStringLiteral("true") : QStringLiteral("false");
        };
        xfconf({QStringLiteral("-p"), plugin + QStringLiteral("/square-icons"),
                QStringLiteral("-s"), flag(slot == PanelSlot::Square)});
        xfconf({QStringLiteral("-p"), QStringLiteral("/panels/panel-1/mode"), QStringLiteral("-n"),
                QStringLiteral("-t"), QStringLiteral("uint"), QStringLiteral("-s"),
                slot == PanelSlot::Vertical ? QStringLiteral("1") : QStringLiteral("0")});
    }

    static bool slotAsAsked(const QRect& slot, const SizeCase& c)
    {
        switch (c.slot) {
        case PanelSlot::Square:
            return slot.width() == slot.height();
        case PanelSlot::Wide:
            return slot.width() >= (c.hideSeconds ? 47 : 59);
        case PanelSlot::Vertical:
            return slot.width() <= 32 && slot.left() < 40; // a panel's thickness, at the left
        }
        return false;
    }

    static SharedPill shared;
};

SharedPill XfcePillSizeTest::shared;

TEST_P(XfcePillSizeTest, TheSlotShowsExactlyThePillOfThisSize)
{
    const SizeCase& c = GetParam();
    if (!shared.item) {
        traySession().stopProgram(); // one pill in the tray from here on
        shared.item = velmora::StatusItem::create(QSize(60, 22));
        ASSERT_TRUE(shared.item);
        ASSERT_EQ(shared.item->kind(), "XEmbed");
        EXPECT_TRUE(shared.xembed()->hasAlpha()) << "xfce4-panel offers a visual with alpha";
        shared.show();
    }
    velmora::StatusItem* item = shared.item.get();
    velmora::XEmbedTray* xembed = shared.xembed();
    QSettings* defaults = shared.defaults.get();
    ZRVelmoraStatusView* view = shared.view.get();
    setPanel(c.slot);
    defaults->setValue(QStringLiteral("QVTimerSize"), c.timerSize);
    defaults->setValue(QStringLiteral("QVDontDrawSeconds"), c.hideSeconds);
    ZRHeartbeat::setCurrentTime(projectSeconds); // the tick that draws with the new defaults

    WindowPlacement slot;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            slot = windowPlacement(xembed->windowId());
            return slot.viewable && slot.rect.size() == item->slotSize() &&
                   slotAsAsked(slot.rect, c);
        },
        waitMs))
        << slot.rect.x() << "," << slot.rect.y() << " " << slot.rect.width() << "x"
        << slot.rect.height();
    QImage shown;
    QImage expected;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The panel may still be moving the icons about after a change of width.
            slot = windowPlacement(xembed->windowId());
            expected = overBackground(view->render(1.0), panelBeside(slot.rect));
            shown = screenArea(slot.rect);
            return differingPixels(shown, expected) == 0;
        },
        waitMs))
        << differingPixels(shown, expected) << " pixels differ; see tray-xfce-stock-" << c.name
        << "-shown.png and -expected.png";
    const QString prefix =
        QStringLiteral(VELMORA_TRAY_SCREENSHOT_DIR "/tray-xfce-stock-") + QLatin1String(c.name);
    shown.save(prefix + QStringLiteral("-shown.png"));
    expected.save(prefix + QStringLiteral("-expected.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, XfcePillSizeTest,
    ::testing::Values(SizeCase{"SquareSmall", PanelSlot::Square, 0, false},
                      SizeCase{"SquareLarge", PanelSlot::Square, 1, false},
                      SizeCase{"SquareLargeWithoutSeconds", PanelSlot::Square, 1, true},
                      SizeCase{"WideLargeWithoutSeconds", PanelSlot::Wide, 1, true},
                      SizeCase{"WideLarge", PanelSlot::Wide, 1, false},
                      SizeCase{"WideSmall", PanelSlot::Wide, 0, false},
                      SizeCase{"WideSmallWithoutSeconds", PanelSlot::Wide, 0, true},
                      SizeCase{"VerticalPanel", PanelSlot::Vertical, 1, false},
                      SizeCase{"SquareAgainSmall", PanelSlot::Square, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The clock asks the keychain whether an administrator must allow it: doubles here.
[[maybe_unused]] const auto* const programWorld =
    ::testing::AddGlobalTestEnvironment(new ProgramWorld);

const TestProgramKind& testProgramKind()
{
    // Room under the panel for the status menu, as on a real screen.
    return trayTestProgram(QSize(800, 480));
}
