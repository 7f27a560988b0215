// The menu-bar pill drawn by ZRVelmoraStatusView under Qt's offscreen platform, read
// back pixel by pixel. The tray is a recording stand-in here; the real trays are
// exercised in the StatusNotifier and XEmbed tests.
#include "PillPixels.h"
#include "PlatformDoubles.h"
#include "RecordingStatusItem.h"
#include "ZRCoreServices.h"
#include "ZRHeartbeat.h"
#include "ZRPillForm.h"
#include "ZRPillTextCells.h"
#include "ZRTimeGlyphCache.h"
#include "ZRTimeTransformer.h"
#include "ZRTimerFont.h"
#include "ZRVelmoraStatusView.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The clock asks the keychain whether an administrator must allow it: doubles here.
[[maybe_unused]] const auto* const platformDoubles =
    ::testing::AddGlobalTestEnvironment(new PlatformDoubles);

struct PillCase
{
    const char* name;
    int timerSize;
    bool hideSeconds;
    bool running;
    QRect pill; // in logical pixels
    bool red;
    bool runningMark; // the red band along the pill's bottom edge
    const char* label;
    qreal textOffsetX;
    bool largeText;
};

// 01:23:45 on the clock, in every layout, in the slot the pill asks for.
const PillCase pillCases[] = {
    {"LargeWithSecondsStopped", 1, false, false, QRect(2, 2, 56, 18), false, false, "01:23:45", 1.5,
     true},
    {"LargeWithSecondsRunningShowsTheMark", 1, false, true, QRect(2, 2, 56, 18), false, true,
     "01:23:45", 1.5, true},
    {"LargeWithoutSecondsRunningTurnsRed", 1, true, true, QRect(2, 2, 44, 18), true, false, "01:23",
     1.5, true},
    {"LargeWithoutSecondsStoppedIsDark", 1, true, false, QRect(2, 2, 44, 18), false, false, "01:23",
     1.5, true},
    {"AnyNonZeroSizeIsLarge", 7, false, false, QRect(2, 2, 56, 18), false, false, "01:23:45", 1.5,
     true},
    {"SmallWithSeconds", 0, false, false, QRect(5, 4, 50, 14), false, false, "01:23:45", 0.0,
     false},
    {"SmallWithSecondsRunningShowsTheMark", 0, false, true, QRect(5, 4, 50, 14), false, true,
     "01:23:45", 0.0, false},
    {"SmallWithoutSecondsRunningTurnsRed", 0, true, true, QRect(5, 4, 38, 14), true, false, "01:23",
     0.0, false},
};

class PillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        _defaults = std::make_unique<QSettings>(_dir.filePath(QStringLiteral("defaults.ini")),
                                                QSettings::IniFormat);
    }

    void makeView(int timerSize, bool hideSeconds)
    {
        _defaults->setValue(QStringLiteral("QVTimerSize"), timerSize);
        _defaults->setValue(QStringLiteral("QVDontDrawSeconds"), hideSeconds);
        _view = std::make_unique<ZRVelmoraStatusView>(&_item, *_defaults);
    }

    ZRCoreServices _core; // a clock of this case's own, stopped at 0
    QTemporaryDir _dir;
    std::unique_ptr<QSettings> _defaults;
    RecordingStatusItem _item;
    std::unique_ptr<ZRVelmoraStatusView> _view;
};

class PillLayoutTest : public PillTest, public ::testing::WithParamInterface<PillCase>
{
};

TEST_P(PillLayoutTest, DrawsPillColoursAndCentredText)
{
    const PillCase& c = GetParam();
    makeView(c.timerSize, c.hideSeconds);
    if (c.running) {
        ASSERT_TRUE(ZRHeartbeat::start());
    }
    ZRHeartbeat::setCurrentTime(1 * 3600 + 23 * 60 + 45);

    ASSERT_FALSE(_item.labels.isEmpty());
    EXPECT_EQ(_item.labels.constLast(), QLatin1String(c.label));
    const int width = c.hideSeconds ? 48 : 60;

    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const QImage image = _item.image(scale);
        ASSERT_EQ(image.size(), QSize(width, 22) * scale);
        const QRect pill(c.pill.topLeft() * scale, c.pill.size() * scale);

        // Outside the pill the panel shows through.
        for (const QPoint p : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1),
                               QPoint(pill.left() - 1, pill.center().y()),
                               QPoint(pill.right() + 1, pill.center().y()),
                               QPoint(pill.center().x(), pill.top() - 1),
                               QPoint(pill.center().x(), pill.bottom() + 1)}) {
            EXPECT_EQ(pixelAt(image, p.x(), p.y()).alpha(), 0) << p.x() << "," << p.y();
        }
        // Rounded corners: the corner pixel is not fully covered.
        EXPECT_LT(pixelAt(image, pill.left(), pill.top()).alpha(), 255);

        // The top rows keep the plain fill; the lowest row is the gradient's end, or the
        // running mark's red.
        const QColor top = pixelAt(image, pill.left() + 3 * scale, pill.top() + scale);
        const QColor bottom = pixelAt(image, pill.left() + 3 * scale, pill.bottom());
        const QColor aboveMark = pixelAt(image, pill.left() + 3 * scale, pill.bottom() - 3 * scale);
        EXPECT_EQ(top.alpha(), 255);
        EXPECT_EQ(bottom.alpha(), 255);
        if (c.red) {
            EXPECT_NEAR(top.red(), 153, 2);
            EXPECT_LE(top.green() + top.blue(), 2);
            EXPECT_NEAR(bottom.red(), 80, 10);
            EXPECT_LE(bottom.green() + bottom.blue(), 2);
        } else {
            EXPECT_LE(top.red() + top.green() + top.blue(), 3);
            EXPECT_EQ(aboveMark.red(), aboveMark.green()); // grey: the gradient
            if (c.runningMark) {
                EXPECT_GE(bottom.red(), 200);
                EXPECT_LE(bottom.green(), 60);
            } else {
                EXPECT_NEAR(bottom.red(), 90, 12);
                EXPECT_EQ(bottom.red(), bottom.green());
                EXPECT_EQ(bottom.green(), bottom.blue());
            }
        }
        EXPECT_EQ(redPixels(image) > 0, c.runningMark); // the bright red of the mark

        // The light text sits inside the pill with room to spare (nothing cut at either
        // end), centred across (give or take the layout's nudge, which never pushes it
        // against the edge) and about the pill's middle from top to bottom.
        const Ink ink = lightInk(image, QRect(QPoint(0, 0), image.size()));
        ASSERT_GT(ink.count, 20 * scale);
        EXPECT_TRUE(pill.adjusted(scale, scale, -scale, -scale).contains(ink.box))
            << ink.box.x() << "," << ink.box.y() << " " << ink.box.width() << "x"
            << ink.box.height();
        const qreal inkCentreX = (ink.box.left() + ink.box.right() + 1) / 2.0;
        EXPECT_NEAR(inkCentreX, width / 2.0 * scale, (c.textOffsetX + 1.5) * scale);
        const qreal inkCentreY = (ink.box.top() + ink.box.bottom() + 1) / 2.0;
        EXPECT_NEAR(inkCentreY, (c.pill.top() + c.pill.height() / 2.0) * scale, 2.0 * scale);
        if (c.largeText) {
            EXPECT_GE(ink.box.height(), 8 * scale);
        } else {
            EXPECT_LE(ink.box.height(), 7 * scale);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PillLayoutTest, ::testing::ValuesIn(pillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PillTest, WithoutTimeShowsDashes)
{
    for (const bool hideSeconds : {false, true}) {
        SCOPED_TRACE(hideSeconds);
        makeView(1, hideSeconds);
        ZRHeartbeat::reset();
        EXPECT_EQ(_item.labels.constLast(),
                  hideSeconds ? QStringLiteral("--:--") : QStringLiteral("--:--:--"));
        // Dashes and colons, not digits: the busiest row of light pixels (the dashes)
        // holds a good part of the ink, and the ink stays low next to 01:23:45's.
        const QImage image = _item.image(1);
        const Ink ink = lightInk(image, image.rect());
        ASSERT_GT(ink.count, 0);
        int busiestRow = 0;
        for (int y = 0; y < image.height(); ++y)
            busiestRow = std::max(busiestRow, lightInk(image, QRect(0, y, image.width(), 1)).count);
        EXPECT_GE(busiestRow * 3, ink.count);
        EXPECT_GT(ink.box.width(), hideSeconds ? 15 : 25);
    }
}

// The pill may end after the clock it showed (the world that made the clock ended
// first): it leaves quietly instead of reaching for a clock that is gone.
TEST_F(PillTest, APillThatOutlivesItsClockEndsQuietly)
{
    auto ownWorld = std::make_unique<ZRCoreServices>();
    makeView(0, false);
    ZRHeartbeat::setCurrentTime(61);
    ownWorld.reset();
    _view.reset();
    EXPECT_EQ(ZRHeartbeat::currentTime(), 0u); // the case's own clock, untouched
}

TEST_F(PillTest, HundredHoursStillFitInThePill)
{
    makeView(1, false);
    ZRHeartbeat::setCurrentTime(100 * 3600 + 59 * 60 + 59);
    EXPECT_EQ(_item.labels.constLast(), QStringLiteral("100:59:59"));
    const QImage image = _item.image(1);
    const Ink ink = lightInk(image, QRect(QPoint(0, 0), image.size()));
    // Digits at both ends are whole: the ink stays clear of the pill's clipped edges.
    EXPECT_GE(ink.box.left(), 3);
    EXPECT_LE(ink.box.right(), 56);
    EXPECT_GE(ink.box.height(), 6);
}

TEST_F(PillTest, RedPillTurnsDarkWhenTheClockStops)
{
    makeView(1, true);
    ZRHeartbeat::setCurrentTime(600);
    ASSERT_TRUE(ZRHeartbeat::start());
    EXPECT_NEAR(pixelAt(_item.image(1), 5, 3).red(), 153, 2);
    ASSERT_TRUE(ZRHeartbeat::stop());
    EXPECT_LE(pixelAt(_item.image(1), 5, 3).red(), 1);
}

TEST_F(PillTest, NothingIsRedrawnWhileTheShownTextStaysTheSame)
{
    makeView(1, true);
    ZRHeartbeat::setCurrentTime(3600);
    const int updates = _item.imageUpdates;
    const qsizetype labels = _item.labels.size();
    for (std::uint64_t second = 3601; second < 3660; ++second)
        ZRHeartbeat::setCurrentTime(second); // 01:00 all along
    EXPECT_EQ(_item.imageUpdates, updates);
    EXPECT_EQ(_item.labels.size(), labels);
    ZRHeartbeat::setCurrentTime(3660);
    EXPECT_EQ(_item.imageUpdates, updates + 1);
    EXPECT_EQ(_item.labels.constLast(), QStringLiteral("01:01"));
}

TEST_F(PillTest, TicksPlacePatchesThatShowTheWholePicture)
{
    _item.keepsPatches = true;
    makeView(0, false);
    ZRHeartbeat::setCurrentTime(3540);
    ASSERT_TRUE(ZRHeartbeat::start()); // the running mark: one ground for every tick
    const int updates = _item.imageUpdates;
    for (std::uint64_t second = 3541; second <= 3725; ++second) { // over the hour, 3 minutes
        ZRHeartbeat::setCurrentTime(second);
        ASSERT_EQ(_item.image(1), _view->render(1.0)) << "at " << second << " s";
    }
    // Every tick was placed as patches, none sent whole.
    EXPECT_EQ(_item.imageUpdates, updates);
    EXPECT_GE(_item.patchesPlaced, 185);
    ASSERT_TRUE(ZRHeartbeat::stop());
}

struct CellCase
{
    const char* name;
    QString text;
    QList<ZRTimeGlyphCache::Placement> placements; // one per character, then the pen after
    QList<QRect> cells;                            // empty: the text cannot be cut
};

// Rows 4 to 18 and columns 2 to 60 are the pill's opaque part in every case.
const CellCase cellCases[] = {
    {"InkApartGivesACellEach",
     QStringLiteral("12"),
     {{10, QRect(11, 5, 5, 10)}, {17, QRect(18, 5, 5, 10)}, {24, {}}},
     {QRect(10, 4, 7, 14), QRect(17, 4, 7, 14)}},
    {"InkSharingAColumnStaysInOneCell",
     QStringLiteral("09:"),
     {{10, QRect(11, 5, 7, 10)}, {17, QRect(17, 5, 6, 10)}, {24, QRect(25, 8, 2, 6)}, {28, {}}},
     {QRect(10, 4, 14, 14), QRect(24, 4, 4, 14)}},
    {"BoundaryMovesOffInkThatPassesThePen",
     QStringLiteral("10"),
     {{10, QRect(11, 5, 6, 10)}, {16, QRect(18, 5, 5, 10)}, {23, {}}},
     {QRect(10, 4, 7, 14), QRect(17, 4, 6, 14)}},
    {"ABlankCannotBeCut",
     QStringLiteral("1 "),
     {{10, QRect(11, 5, 5, 10)}, {17, QRect()}, {24, {}}},
     {}},
    {"InkAboveTheOpaqueRowsCannotBeCut",
     QStringLiteral("1"),
     {{10, QRect(11, 3, 5, 10)}, {17, {}}},
     {}},
    {"TextPastThePillsEdgeCannotBeCut",
     QStringLiteral("1"),
     {{1, QRect(2, 5, 5, 10)}, {8, {}}},
     {}},
    {"InkReachingBackIntoAClosedCellCannotBeCut",
     QStringLiteral("1:1"),
     {{10, QRect(11, 5, 5, 10)}, {17, QRect(18, 5, 2, 10)}, {21, QRect(15, 5, 5, 10)}, {27, {}}},
     {}},
};

class PillTextCellsTest : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(PillTextCellsTest, CutsTheTextWhereNoInkCrosses)
{
    const CellCase& c = GetParam();
    const auto cells = ZRPillTextCells::cut(c.text, c.placements, 4, 18, 2, 60);
    if (c.cells.isEmpty()) {
        EXPECT_FALSE(cells.has_value());
        return;
    }
    ASSERT_TRUE(cells.has_value());
    QList<QRect> rects;
    for (const auto& cell : *cells)
        rects.append(cell.rect);
    EXPECT_EQ(rects, c.cells);
}

INSTANTIATE_TEST_SUITE_P(Cells, PillTextCellsTest, ::testing::ValuesIn(cellCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PillTextCells, AKeyNamesTheCharactersAndWhereTheyStand)
{
    const auto cut = [](QChar second, int pen) {
        const QList<ZRTimeGlyphCache::Placement> placements{
            {10, QRect(11, 5, 6, 10)}, {pen, QRect(pen + 2, 5, 4, 10)}, {24, {}}};
        return ZRPillTextCells::cut(QString(QLatin1Char('1')) + second, placements, 4, 18, 2, 60)
            .value();
    };
    EXPECT_EQ(cut(QLatin1Char('2'), 17), cut(QLatin1Char('2'), 17));
    EXPECT_EQ(cut(QLatin1Char('2'), 17).first(), cut(QLatin1Char('3'), 17).first());
    EXPECT_NE(cut(QLatin1Char('2'), 17).last(), cut(QLatin1Char('3'), 17).last());
    // The same character in the same cell, drawn a column further left, is another patch.
    ASSERT_EQ(cut(QLatin1Char('2'), 16).last().rect, cut(QLatin1Char('2'), 17).last().rect);
    EXPECT_NE(cut(QLatin1Char('2'), 16).last().key, cut(QLatin1Char('2'), 17).last().key);
}

TEST_F(PillTest, LeftClickAsksForTheMenuAndHighlightsUntilCleared)
{
    makeView(1, false);
    QSignalSpy menu(_view.get(), &ZRVelmoraStatusView::menuRequested);
    const QColor cornerBefore = pixelAt(_item.image(1), 0, 0);
    _item.click();
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.at(0).at(0).toPoint(), QPoint(5, 6));
    EXPECT_TRUE(_view->isHighlighted());
    EXPECT_EQ(cornerBefore.alpha(), 0);
    EXPECT_EQ(pixelAt(_item.image(1), 0, 0).alpha(), 255); // highlight behind the pill

    // A second click while highlighted closes rather than asks again.
    _item.click();
    EXPECT_EQ(menu.size(), 1);
    EXPECT_FALSE(_view->isHighlighted());
    EXPECT_EQ(pixelAt(_item.image(1), 0, 0).alpha(), 0);
}

TEST_F(PillTest, RightClickAsksForEditTimeUnlessAModalWindowRuns)
{
    makeView(1, false);
    QSignalSpy editTime(_view.get(), &ZRVelmoraStatusView::editTimeRequested);
    _item.rightClick();
    EXPECT_EQ(editTime.size(), 1);

    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::modalWindow() != nullptr; }, 2000));
    _item.rightClick();
    EXPECT_EQ(editTime.size(), 1);
    dialog.hide();
    _item.rightClick();
    EXPECT_EQ(editTime.size(), 2);
}

TEST_F(PillTest, ViewSizeFollowsTheSecondsSetting)
{
    _defaults->setValue(QStringLiteral("QVDontDrawSeconds"), true);
    EXPECT_EQ(ZRVelmoraStatusView::sizeForDefaults(*_defaults), QSize(48, 22));
    _defaults->setValue(QStringLiteral("QVDontDrawSeconds"), false);
    EXPECT_EQ(ZRVelmoraStatusView::sizeForDefaults(*_defaults), QSize(60, 22));
}

// The pill in whatever slot the tray gives: the form that fits, and never cut.
struct SlotCase
{
    const char* name;
    QSize slot;
    int timerSize;
    bool hideSeconds;
    std::uint64_t seconds;
    QStringList lines; // as drawn
    int smallestFontSize;
};

const SlotCase slotCases[] = {
    {"TrayerGivesARowTallerThanThePill", QSize(60, 24), 1, false, 5025, {"01:23:45"}, 12},
    {"XfceFullWidthOnePixelNarrower", QSize(59, 22), 1, false, 5025, {"01:23:45"}, 10},
    {"XfceFullWidthSmall", QSize(59, 22), 0, false, 5025, {"01:23:45"}, 9},
    {"XfceSquareIconsSmall", QSize(22, 22), 0, false, 5025, {"01", "23"}, 10},
    {"XfceSquareIconsLarge", QSize(22, 22), 1, false, 5025, {"01", "23"}, 10},
    {"XfceSquareIconsWithoutSeconds", QSize(22, 22), 1, true, 5025, {"01", "23"}, 10},
    {"SquareIconsOfAThinPanel", QSize(16, 16), 1, false, 5025, {"01", "23"}, 6},
    {"SquareIconsOfAThickPanel", QSize(32, 32), 1, false, 5025, {"01", "23"}, 14},
    {"VerticalPanel", QSize(30, 22), 1, false, 5025, {"01", "23"}, 10},
    {"ShortOfRoomForTheSeconds", QSize(40, 22), 1, false, 5025, {"01:23"}, 10},
    {"HundredHoursInASquare", QSize(22, 22), 1, false, 100 * 3600 + 59 * 60 + 59, {"100", "59"}, 9},
    {"HundredHoursInTheWidePill",
     QSize(60, 22),
     1,
     false,
     100 * 3600 + 59 * 60 + 59,
     {"100:59:59"},
     8},
};

class PillSlotTest : public PillTest, public ::testing::WithParamInterface<SlotCase>
{
};

TEST_P(PillSlotTest, FillsTheSlotWithAReadablePill)
{
    const SlotCase& c = GetParam();
    makeView(c.timerSize, c.hideSeconds);
    _item.setSlot(c.slot);
    ZRHeartbeat::setCurrentTime(c.seconds);

    ZRTimeGlyphCache glyphs;
    const QString text = ZRTimeTransformer::stringFromSeconds(c.seconds);
    const ZRPillForm form = ZRPillForm::fit(
        c.slot, ZRVelmoraStatusView::sizeForDefaults(*_defaults),
        c.timerSize ? ZRPillLayout{2.0, 2.0, 12, 1.5, 1.0} : ZRPillLayout{5.0, 4.0, 9, 0.0, 1.0},
        c.hideSeconds ? text.chopped(3) : text, glyphs);
    EXPECT_EQ(form.lines, c.lines);
    EXPECT_GE(form.fontSize, c.smallestFontSize);

    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const QImage image = _item.image(scale);
        ASSERT_EQ(image.size(), c.slot * scale); // the whole slot, no more
        const QRect pill((form.pill.topLeft() * scale).toPoint(),
                         (form.pill.size() * scale).toSize());
        EXPECT_TRUE(QRect(QPoint(0, 0), image.size()).contains(pill));
        // Every light pixel lies inside the pill and off its edges: nothing is cut.
        const Ink ink = lightInk(image, image.rect());
        ASSERT_GT(ink.count, 4 * scale);
        EXPECT_TRUE(pill.adjusted(scale, scale, -scale, -scale).contains(ink.box))
            << ink.box.x() << "," << ink.box.y() << " " << ink.box.width() << "x"
            << ink.box.height() << " in " << pill.x() << "," << pill.y() << " " << pill.width()
            << "x" << pill.height();
        // One band of text per line, with dark rows between.
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < image.height(); ++y) {
            const bool inked = lightInk(image, QRect(0, y, image.width(), 1)).count > 0;
            bands += inked && !inBand;
            inBand = inked;
        }
        EXPECT_EQ(bands, c.lines.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, PillSlotTest, ::testing::ValuesIn(slotCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PillTest, ANewSlotIsDrawnAtOnce)
{
    makeView(0, false);
    ZRHeartbeat::setCurrentTime(5025);
    EXPECT_EQ(_item.image(1).size(), QSize(60, 22));
    _item.setSlot(QSize(22, 22));
    EXPECT_EQ(_item.image(1).size(), QSize(22, 22));
    EXPECT_EQ(_item.image(2).size(), QSize(44, 44));
}

TEST_F(PillTest, AsksTheTrayForTheSizeOfTheSecondsSetting)
{
    makeView(1, false);
    EXPECT_EQ(_item.preferredSize, QSize(60, 22));
    _defaults->setValue(QStringLiteral("QVDontDrawSeconds"), true);
    ZRHeartbeat::setCurrentTime(61);
    EXPECT_EQ(_item.preferredSize, QSize(48, 22));
    EXPECT_EQ(_item.image(1).size(), QSize(48, 22));
}

TEST_F(PillTest, ToolTipTellsTheProjectItsTimeAndWhetherTheClockRuns)
{
    makeView(1, true); // the pill hides the seconds; the tool tip does not
    ZRHeartbeat::setCurrentTime(5025);
    EXPECT_EQ(_item.toolTipTitle, QStringLiteral("Velmora")); // no project yet
    EXPECT_EQ(_item.toolTipDescription, QStringLiteral("01:23:45 — stopped"));

    QString project = QStringLiteral("Website redesign");
    _view->setProjectNameSource([&project] { return project; });
    EXPECT_EQ(_item.toolTipTitle, project);
    ASSERT_TRUE(ZRHeartbeat::start());
    EXPECT_EQ(_item.toolTipDescription, QStringLiteral("01:23:45 — running"));
    project = QStringLiteral("Client support");
    ZRHeartbeat::setCurrentTime(3725);
    EXPECT_EQ(_item.toolTipTitle, project);
    EXPECT_EQ(_item.toolTipDescription, QStringLiteral("01:02:05 — running"));
    ASSERT_TRUE(ZRHeartbeat::stop());
    EXPECT_EQ(_item.toolTipDescription, QStringLiteral("01:02:05 — stopped"));
}

// The status menu opens beside the pill, away from the screen's edge (the offscreen
// screen is 800x600).
struct MenuCase
{
    const char* name;
    QRect item;
    QPoint expected;
};

class MenuPositionTest : public PillTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(MenuPositionTest, OpensBesideThePill)
{
    makeView(1, false);
    _item.geometry = GetParam().item;
    EXPECT_EQ(_view->menuPosition(QSize(200, 250), QPoint(1, 2)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, MenuPositionTest,
    ::testing::Values(MenuCase{"TopPanel", QRect(500, 2, 22, 22), QPoint(500, 24)},
                      MenuCase{"TopPanelAtTheRightEnd", QRect(770, 2, 22, 22), QPoint(600, 24)},
                      MenuCase{"BottomPanel", QRect(500, 576, 22, 22), QPoint(500, 326)},
                      MenuCase{"LeftPanel", QRect(2, 300, 22, 22), QPoint(24, 300)},
                      MenuCase{"RightPanel", QRect(776, 300, 22, 22), QPoint(576, 300)},
                      MenuCase{"HostDoesNotSay", QRect(), QPoint(1, 2)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimerFont, FallsBackToTheBoldSystemFontOfTheSameSize)
{
    ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("Myriad Pro")));
    const QFont font = ZRTimerFont::timerFontOfSize(45.0);
    EXPECT_EQ(font.pixelSize(), 45);
    EXPECT_EQ(font.family(), QGuiApplication::font().family());
    EXPECT_TRUE(QFontInfo(font).bold());
}

} // namespace
