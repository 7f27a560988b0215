// Our XEmbed tray icon in a real XEmbed tray: trayer under Xvfb, with a session bus that
// has no StatusNotifier watcher on it. The cases follow one another: no tray, a tray
// that appears, docking, clicks, and a tray that goes away and comes back.
#include "XEmbedTray.h"
#include "PillPixels.h"
#include "ProgramWorld.h"
#include "SharedPill.h"
#include "StatusAreaWatcher.h"
#include "StatusItem.h"
#include "TrayTestSupport.h"
#include "ZRHeartbeat.h"
#include "ZRVelmoraStatusView.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class XEmbedTrayTest : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { shared.reset(); }

    static SharedPill shared;
};

SharedPill XEmbedTrayTest::shared;

TEST_F(XEmbedTrayTest, WithoutATrayThereIsNoItemUntilOneAppears)
{
    EXPECT_EQ(velmora::StatusItem::create(QSize(60, 22)), nullptr);

    velmora::StatusAreaWatcher watcher;
    QSignalSpy appeared(&watcher, &velmora::StatusAreaWatcher::statusAreaAppeared);
    ASSERT_TRUE(traySession().startTrayer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !appeared.isEmpty(); }, 10000));

    shared.item = velmora::StatusItem::create(QSize(60, 22));
    ASSERT_TRUE(shared.item);
    EXPECT_EQ(shared.item->kind(), "XEmbed");
}

TEST_F(XEmbedTrayTest, DocksAtThePillsWidth)
{
    ASSERT_TRUE(shared.item);
    shared.show();
    shared.defaults->setValue(QStringLiteral("QVTimerSize"), 1);
    ZRHeartbeat::setCurrentTime(1 * 3600 + 23 * 60 + 45);

    ASSERT_TRUE(QTest::qWaitFor([] { return shared.item->isEmbedded(); }, 10000));
    WindowPlacement placement;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            placement = windowPlacement(shared.xembed()->windowId());
            return placement.viewable;
        },
        10000));
    EXPECT_GE(placement.rect.width(), 60);
    EXPECT_GE(placement.rect.height(), 22);
    EXPECT_NE(placement.parent, rootWindowId()); // inside the tray, not on the desktop

    const QString id = QStringLiteral("0x%1").arg(shared.xembed()->windowId(), 0, 16);
    const QString hints = traySession()
                              .run(QStringLiteral("xprop"),
                                   {QStringLiteral("-id"), id, QStringLiteral("WM_NORMAL_HINTS"),
                                    QStringLiteral("_XEMBED_INFO")})
                              .output;
    EXPECT_TRUE(hints.contains(QStringLiteral("minimum size: 60 by 22"))) << qPrintable(hints);
    EXPECT_TRUE(hints.contains(QStringLiteral("_XEMBED_INFO(_XEMBED_INFO) = 0x0, 0x1")))
        << qPrintable(hints);
}

TEST_F(XEmbedTrayTest, TheTrayShowsTheWholeReadablePill)
{
    ASSERT_TRUE(shared.view);
    const WindowPlacement placement = windowPlacement(shared.xembed()->windowId());
    EXPECT_FALSE(shared.xembed()->hasAlpha()); // trayer offers no visual with alpha
    const QRect pill = pillOnScreen(placement.rect, QPoint(2, 2));
    const auto readable = [&](const QImage& shot) { return showsTheWholeTime(shot, pill, 8); };
    const QImage shot = screenshotWhen(QStringLiteral("tray-trayer-xembed"), readable);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(readable(shot));
    EXPECT_EQ(QColor(shot.pixel(pill.left() + 3, pill.top() + 1)).lightness(), 0);
    // Around the pill the tray's own background shows, copied under the pill's picture.
    const QColor tray(shot.pixel(placement.rect.right() + 3, placement.rect.center().y()));
    EXPECT_GT(tray.lightness(), 60);
    EXPECT_EQ(QColor(shot.pixel(pill.left() - 1, pill.top() + 1)).rgb(), tray.rgb());
    EXPECT_EQ(QColor(shot.pixel(placement.rect.left(), placement.rect.top())).rgb(), tray.rgb());
}

TEST_F(XEmbedTrayTest, TheSmallLayoutIsShownAsSoonAsItIsChosen)
{
    ASSERT_TRUE(shared.view);
    shared.defaults->setValue(QStringLiteral("QVTimerSize"), 0); // the default
    ZRHeartbeat::setCurrentTime(1 * 3600 + 23 * 60 + 46);        // the next tick draws it
    const QRect window = windowPlacement(shared.xembed()->windowId()).rect;
    const QRect pill = pillOnScreen(window, QPoint(5, 4));
    // 9-pixel digits inside the round corners, the tray's background where the large
    // pill was.
    const auto small = [&](const QImage& shot) {
        const Ink ink = lightInk(shot, pill.adjusted(1, 1, -1, -1));
        return ink.count > 25 && ink.box.width() >= 35 && ink.box.height() <= 7 &&
               QColor(shot.pixel(pill.left() - 2, pill.top() + 1)).lightness() > 60;
    };
    const QImage shot = screenshotWhen(QStringLiteral("tray-trayer-xembed-small"), small);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(small(shot));
    EXPECT_EQ(QColor(shot.pixel(pill.left() + 3, pill.top() + 1)).lightness(), 0);
    shared.defaults->setValue(QStringLiteral("QVTimerSize"), 1);
    ZRHeartbeat::setCurrentTime(1 * 3600 + 23 * 60 + 45);
}

// Each second changes a digit or a few, which the pill shows by placing patches it keeps
// on the X server: the tray must show exactly the pill drawn whole, both the first time a
// digit shows in its place (its patch is made) and later (the kept patch is copied).
TEST_F(XEmbedTrayTest, EverySecondShowsAsThePillDrawnWhole)
{
    ASSERT_TRUE(shared.view);
    const QPoint window = windowPlacement(shared.xembed()->windowId()).rect.topLeft();
    for (const int pass : {1, 2, 3, 4}) {
        // Both sizes of the pill, each twice.
        shared.defaults->setValue(QStringLiteral("QVTimerSize"), pass <= 2 ? 0 : 1);
        for (std::uint64_t seconds = 3595; seconds <= 3606; ++seconds) { // across the hour
            ZRHeartbeat::setCurrentTime(seconds);
            const QImage whole = shared.view->render(1.0);
            const auto asDrawnWhole = [&](const QImage& shot) {
                for (int y = 0; y < whole.height(); ++y) {
                    for (int x = 0; x < whole.width(); ++x) {
                        const QRgb drawn = whole.pixel(x, y);
                        if (qAlpha(drawn) == 255 &&
                            qRgb(qRed(drawn), qGreen(drawn), qBlue(drawn)) !=
                                (shot.pixel(window + QPoint(x, y)) | 0xff000000u))
                            return false;
                    }
                }
                return true;
            };
            const QImage shot =
                screenshotWhen(QStringLiteral("tray-trayer-xembed-counting"), asDrawnWhole);
            ASSERT_FALSE(shot.isNull());
            ASSERT_TRUE(asDrawnWhole(shot)) << "at " << seconds << " s, pass " << pass;
        }
    }
    ZRHeartbeat::setCurrentTime(1 * 3600 + 23 * 60 + 45);
}

TEST_F(XEmbedTrayTest, ClicksReachTheProgram)
{
    ASSERT_TRUE(shared.view);
    QSignalSpy menu(shared.view.get(), &ZRVelmoraStatusView::menuRequested);
    QSignalSpy editTime(shared.view.get(), &ZRVelmoraStatusView::editTimeRequested);
    const QRect onScreen = windowPlacement(shared.xembed()->windowId()).rect;
    const QString x = QString::number(onScreen.center().x());
    const QString y = QString::number(onScreen.center().y());
    traySession().run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), x, y,
                                                  QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.size() == 1; }, 5000));
    EXPECT_EQ(menu.at(0).at(0).toPoint(), onScreen.center());

    // Highlighted while the menu is open: the whole slot, to its corners, though only
    // the text changes from tick to tick; and given back when the highlight goes.
    const QRgb highlight = QGuiApplication::palette().color(QPalette::Highlight).rgb();
    const auto corner = [&](const QImage& shot) {
        return QColor(shot.pixel(onScreen.left(), onScreen.top())).rgb();
    };
    const auto highlighted = [&](const QImage& shot) { return corner(shot) == highlight; };
    EXPECT_TRUE(
        highlighted(screenshotWhen(QStringLiteral("tray-trayer-xembed-highlight"), highlighted)));
    ZRHeartbeat::setCurrentTime(ZRHeartbeat::currentTime() + 1);
    EXPECT_TRUE(
        highlighted(screenshotWhen(QStringLiteral("tray-trayer-xembed-highlight"), highlighted)));
    shared.view->setHighlighted(false); // as the menu's owner does when it closes
    const auto plain = [&](const QImage& shot) { return !highlighted(shot); };
    EXPECT_TRUE(plain(screenshotWhen(QStringLiteral("tray-trayer-xembed-highlight"), plain)));

    traySession().run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editTime.size() == 1; }, 5000));
    EXPECT_EQ(menu.size(), 1);
}

TEST_F(XEmbedTrayTest, DocksAgainWhenTheTrayComesBack)
{
    ASSERT_TRUE(shared.item);
    traySession().stopTrayer();
    ASSERT_TRUE(QTest::qWaitFor([] { return !shared.item->isEmbedded(); }, 10000));
    // Handed back to the root window by the departing tray, the icon must not float
    // on the desktop.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return !windowPlacement(shared.xembed()->windowId()).viewable; }, 10000));

    ASSERT_TRUE(traySession().startTrayer());
    ASSERT_TRUE(QTest::qWaitFor([] { return shared.item->isEmbedded(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return windowPlacement(shared.xembed()->windowId()).viewable; }, 10000));
    const WindowPlacement placement = windowPlacement(shared.xembed()->windowId());
    EXPECT_GE(placement.rect.width(), 60);
    EXPECT_NE(placement.parent, rootWindowId());
}

// The clock the pills show, for the whole program.
[[maybe_unused]] const auto* const programWorld =
    ::testing::AddGlobalTestEnvironment(new ProgramWorld);

} // namespace

const TestProgramKind& testProgramKind()
{
    return trayTestProgram();
}
