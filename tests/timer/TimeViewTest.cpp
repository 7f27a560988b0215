#include "VelmoraTestEnvironment.h"

#include "ZRHeartbeat.h"
#include "ZRTimeView.h"
#include "ZRTimeWell.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include <climits>
#include <iterator>

namespace {

// Where the dark ink of the text lies, away from the play button and the rim.
struct InkBox
{
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    bool empty() const { return right < 0; }
    double centreX() const { return (left + right + 1) / 2.0; }
};

class TimeViewTest : public VelmoraTestEnvironment
{
protected:
    void SetUp() override
    {
        VelmoraTestEnvironment::SetUp();
        view.resize(320, int(ZRTimeWell::height));
    }

    QImage render(qreal ratio = 1.0)
    {
        QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        // Without the window's background, so what lies outside the well stays clear.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        if (qEnvironmentVariableIsSet("VELMORA_DUMP"))
            image.save(QStringLiteral("/tmp/timeview-%1.png").arg(ratio));
        return image;
    }

    static QColor at(const QImage& image, double x, double y)
    {
        return QColor::fromRgba(image.pixel(int(x), int(y)));
    }

    // Dark ink between the given columns (the play button's right edge to the rim by
    // default). Black under the gloss is grey, hence the generous threshold.
    InkBox inkOf(const QImage& image, int fromX = -1, int toX = -1)
    {
        InkBox box;
        if (fromX < 0)
            fromX = int(view.playButtonFrame().right()) + 2;
        if (toX < 0)
            toX = image.width() - 10;
        for (int y = 2; y < image.height() - 3; ++y)
            for (int x = fromX; x < toX; ++x)
                if (qAlpha(image.pixel(x, y)) > 200 && at(image, x, y).lightness() < 110) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    }

    QPointF buttonCentre() const { return view.playButtonFrame().center(); }

    ZRTimeView view;
};

TEST_F(TimeViewTest, TheWellHasARimARoundedOutlineAFaceAndAGloss)
{
    ZRHeartbeat::setCurrentTime(0);
    const QImage image = render();
    const int middle = image.width() / 2;
    const int h = image.height();

    EXPECT_LT(qAlpha(image.pixel(0, 0)), 60) << "the corner lies outside the rounded well";
    EXPECT_LT(qAlpha(image.pixel(image.width() - 1, 0)), 60);
    EXPECT_LT(at(image, middle, 0).lightness(), 70) << "the dark rim along the top";
    EXPECT_LT(at(image, 0, h / 2).lightness(), 90) << "the rim down the left side";

    const QColor face = at(image, image.width() - 14, h - 12);
    EXPECT_GT(face.lightness(), 170) << "a light face under the time";
    EXPECT_GE(face.green(), face.blue()) << "with a green tint";

    // The gloss covers the upper half: a clear step in lightness at its lower edge.
    const int glossBottom = h - 30;
    const int x = image.width() - 14;
    EXPECT_GT(at(image, x, glossBottom - 1).lightness(),
              at(image, x, glossBottom + 1).lightness() + 6);
}

TEST_F(TimeViewTest, ThePlayButtonShowsWhetherTheClockRuns)
{
    const QPointF centre = buttonCentre();
    const QPointF body(view.playButtonFrame().left() + 3.5, centre.y());

    QImage stopped = render();
    const QColor mark = at(stopped, centre.x(), centre.y());
    EXPECT_GT(mark.green(), mark.red() + 40) << "a green play triangle";
    EXPECT_GT(at(stopped, body.x(), body.y()).lightness(), 170) << "on a light button";

    ASSERT_TRUE(ZRHeartbeat::start());
    QImage running = render();
    const QColor square = at(running, centre.x(), centre.y());
    EXPECT_GT(square.lightness(), 230) << "a white stop square";
    const QColor red = at(running, body.x(), body.y());
    EXPECT_GT(red.red(), red.green() + 80) << "on a red button";

    ZRHeartbeat::stop();
    EXPECT_EQ(render().pixel(centre.toPoint()), stopped.pixel(centre.toPoint()));
}

TEST_F(TimeViewTest, TheTimeIsCentredOnItsLineAndDashesStandInBeforeTheFirstTick)
{
    ZRHeartbeat::setCurrentTime(12 * 3600 + 34 * 60 + 56);
    EXPECT_EQ(view.time(), QStringLiteral("12:34:56"));
    const QImage digits = render();
    const InkBox ink = inkOf(digits);
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.centreX(), view.width() / 2.0, 3.0);
    const QFontMetricsF metrics(ZRTimeWell::timeFont());
    const double baseline = view.height() - 6.0 - metrics.descent();
    EXPECT_NEAR(ink.bottom, baseline, 2.0) << "digits stand on the baseline";
    EXPECT_GT(ink.bottom - ink.top, metrics.capHeight() * 0.8);

    ZRHeartbeat::reset(); // no time to show
    EXPECT_FALSE(view.time().has_value());
    // The first dash, left of the first colon (whose lower dot sits on the baseline).
    const QString dashes = QStringLiteral("--:--:--");
    const int left = int(view.width() / 2.0 - metrics.horizontalAdvance(dashes) / 2);
    const InkBox dash =
        inkOf(render(), left, left + int(metrics.horizontalAdvance(QStringLiteral("-"))));
    ASSERT_FALSE(dash.empty());
    EXPECT_LT(dash.bottom, baseline - metrics.capHeight() / 4) << "a dash floats mid-line";
    EXPECT_LT(dash.bottom - dash.top, metrics.capHeight() / 3);

    ZRHeartbeat::setCurrentTime(60 * 3600);
    EXPECT_EQ(view.time(), QStringLiteral("60:00:00"));
}

// Records the parts of a widget each paint event draws.
class PaintedRegions : public QObject
{
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// A tick draws again only what it changes: everything that differs between the whole
// view before and after lies inside what was drawn, and a change of the last digit
// draws little more than that digit.
TEST_F(TimeViewTest, EachTickDrawsAgainWhatChangedAndLittleMore)
{
    PaintedRegions regions;
    view.installEventFilter(&regions);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const std::uint64_t steps[] = {3598, 3599, 3600, 3601, 3609, 3610, 35999, 36000, 36001};
    ZRHeartbeat::setCurrentTime(steps[0]);
    // Whatever showing the view drew is over before the first tick.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        regions.painted = QRegion();
        QCoreApplication::processEvents();
        return regions.painted.isEmpty();
    }));
    for (std::size_t i = 1; i < std::size(steps); ++i) {
        const QImage before = render();
        regions.painted = QRegion();
        ZRHeartbeat::setCurrentTime(steps[i]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !regions.painted.isEmpty(); }, 5000));
        const QRegion painted = regions.painted; // rendering below paints too
        const QImage after = render();
        QRect changed;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        ASSERT_FALSE(changed.isEmpty()) << steps[i];
        EXPECT_TRUE(painted.contains(changed))
            << steps[i] << " s: changed " << changed.x() << "+" << changed.width();
        if (steps[i] == steps[i - 1] + 1 && steps[i] % 10 != 0) { // only the last digit
            EXPECT_LT(painted.boundingRect().width(), view.width() / 4) << steps[i];
        }
    }
}

TEST_F(TimeViewTest, ImagesStaySharpAtTwiceTheDensity)
{
    const QImage single = render(1.0);
    const QImage twice = render(2.0);
    const int x1 = single.width() / 2, x2 = twice.width() / 2;
    // The one-point rim is one pixel at 1x and two at 2x, with a clean edge below it.
    EXPECT_LT(at(single, x1, 0).lightness(), 70);
    EXPECT_GT(at(single, x1, 1).lightness(), 100);
    EXPECT_LT(at(twice, x2, 0).lightness(), 70);
    EXPECT_LT(at(twice, x2, 1).lightness(), 70);
    EXPECT_GT(at(twice, x2, 2).lightness(), 100);
    // Drawn at the full density rather than enlarged from 1x: the round button and the
    // well's corner differ clearly from the 1x picture blown up.
    const QImage blownUp =
        single.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const auto differingPixels = [&](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (std::abs(at(twice, x, y).lightness() - at(blownUp, x, y).lightness()) > 24)
                    ++count;
        return count;
    };
    const QRectF frame = view.playButtonFrame();
    EXPECT_GT(differingPixels(QRectF(frame.topLeft() * 2, frame.size() * 2).toRect()), 20);
    EXPECT_GT(differingPixels(QRect(0, 0, 16, 16)), 4);
}

TEST_F(TimeViewTest, PressingThePlayButtonTogglesTheClockOnlyWhenReleasedOnIt)
{
    const QPoint on = buttonCentre().toPoint();
    const QPoint off(view.width() / 2, view.height() / 2);

    // Pressed: drawn at reduced opacity.
    const QRgb normal = render().pixel(on);
    QTest::mousePress(&view, Qt::LeftButton, {}, on);
    EXPECT_TRUE(view.isPlayButtonPressed());
    EXPECT_NE(render().pixel(on), normal);
    // Dragged off: drawn normal; released there: nothing toggles.
    QMouseEvent drag(QEvent::MouseMove, QPointF(off), view.mapToGlobal(QPointF(off)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drag);
    EXPECT_FALSE(view.isPlayButtonPressed());
    QTest::mouseRelease(&view, Qt::LeftButton, {}, off);
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    EXPECT_EQ(render().pixel(on), normal);

    // Pressed elsewhere, released on the button: nothing toggles.
    QTest::mousePress(&view, Qt::LeftButton, {}, off);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, on);
    EXPECT_FALSE(ZRHeartbeat::isBeating());

    // Pressed and released on it: the clock starts, then stops.
    QTest::mouseClick(&view, Qt::LeftButton, {}, on);
    EXPECT_TRUE(ZRHeartbeat::isBeating());
    QTest::mouseClick(&view, Qt::LeftButton, {}, on);
    EXPECT_FALSE(ZRHeartbeat::isBeating());
}

TEST_F(TimeViewTest, ARefusedStartLeavesTheClockStopped)
{
    requireAdministrator(true);
    authorizer.setGrants(false);
    QTest::mouseClick(&view, Qt::LeftButton, {}, buttonCentre().toPoint());
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    EXPECT_FALSE(view.isPlayButtonPressed());
}

} // namespace
