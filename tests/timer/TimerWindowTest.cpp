/*
 * Drives the timer window as a user does, with triggered menu items, key clicks and a context-menu
 * event, then checks the clock, the widgets' state and the pixels they paint. The cases that need
 * projects call launch() before they touch controller->window(). Steps within a case depend on
 * their order, as one starts the clock or opens a popup that a later one stops or closes.
 */
#include "ControllerFixture.h"

#include "QVTaskMenu.h"
#include "ZRHeartbeat.h"
#include "ZRImageLibrary.h"
#include "ZRNotifier.h"
#include "ZRPreferencesWindow.h"
#include "ZRTaskPopUpButton.h"
#include "ZRTimeRoundingWindow.h"
#include "ZRTimeView.h"
#include "ZRTimerWindow.h"
#include "ZRTitleDivider.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QTest>

namespace {

// Separators are skipped and submenus are not entered, so "Projects" in the dock menu counts as
// one title. Positions in this list match actions().at(n) only while no separator comes before n.
QStringList titlesOf(const QMenu* menu)
{
    QStringList titles;
    for (const QAction* item : menu->actions())
        if (!item->isSeparator())
            titles << item->text();
    return titles;
}

using TimerWindowTest = ControllerFixture;

TEST_F(TimerWindowTest, TheProjectPopUpFollowsTheCurrentProjectAndSwitchesProjects)
{
    ZRTaskPopUpButton unowned; // nobody hands it the projects: it stays empty
    launch();                  // posts "ZRTaskListUpdated"
    EXPECT_TRUE(unowned.text().isEmpty());
    EXPECT_EQ(unowned.pullDownMenu(), nullptr);

    ZRTaskPopUpButton* button = controller->window()->taskPopUpButton();
    EXPECT_EQ(button->title(), QStringLiteral("Alpha"));
    ASSERT_TRUE(button->pullDownMenu());
    EXPECT_EQ(
        titlesOf(button->pullDownMenu()),
        (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));

    // The clock has to run first, or the check that switching stops it would pass with nothing to
    // stop.
    ASSERT_TRUE(ZRHeartbeat::start());
    QAction* beta = button->pullDownMenu()->actions().at(1);
    beta->trigger();
    QCoreApplication::processEvents(); // the item's work runs after the menu's click handling
    EXPECT_EQ(VelmoraAppDelegate::nameOfCurrentTask(), QStringLiteral("Beta"));
    EXPECT_FALSE(ZRHeartbeat::isBeating()) << "switching stops the clock";
    // The switch replaces the time as well: launch() leaves the clock at 01:02:05, which is 3725
    // seconds, and Beta brings 200.
    EXPECT_EQ(ZRHeartbeat::currentTime(), 200u);
    EXPECT_EQ(button->title(), QStringLiteral("Beta"));
    EXPECT_TRUE(button->pullDownMenu()->actions().at(1)->isChecked());
}

TEST_F(TimerWindowTest, TheContextMenuIsTheDockMenu)
{
    launch();
    ZRTimerWindow* window = controller->window();
    window->resize(window->sizeHint());
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            window->mapToGlobal(QPoint(5, 5)));
    // sendEvent() returns only after the handler has, so the menu can be found open on the next
    // line only if it was shown without a blocking exec().
    QCoreApplication::sendEvent(window, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(titlesOf(menu),
              (QStringList{QStringLiteral("Start"), QStringLiteral("Reset Timer..."),
                           QStringLiteral("Projects"), QStringLiteral("No Integration Set Up"),
                           QStringLiteral("Round Time..."), QStringLiteral("Edit Time..."),
                           QStringLiteral("Show Timer")}));
    menu->close();
}

TEST_F(TimerWindowTest, TheWindowShowsTheTimeItsNoticeAndAStrongDivider)
{
    launch();
    ZRTimerWindow* window = controller->window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora"));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->timeView()->time(), QStringLiteral("01:02:05"));

    window->setNotice(QStringLiteral("No status area was found."));
    // isVisible() is false for a child of a hidden window, so the notice can be checked only once
    // the window is shown.
    window->show();
    QCoreApplication::processEvents();
    auto* notice = window->findChild<QWidget*>(QStringLiteral("noticeLabel"));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());

    // In the window titled "Velmora" the divider's upper line is 40% black.
    auto* divider = window->findChild<ZRTitleDivider*>();
    ASSERT_TRUE(divider);
    QImage image(divider->size(), QImage::Format_ARGB32_Premultiplied);
    // Each render needs an empty image: the second line's alpha of 38 over a leftover 102 would
    // add up to about 125.
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the image
    // and hide the line's own alpha.
    divider->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_NEAR(qAlpha(image.pixel(divider->width() / 2, 0)), 102, 2);
    // Only the title changes between the two renders, so the fall from 102 to 38, about 15% of
    // 255, comes from it.
    window->setWindowTitle(QStringLiteral("Preferences"));
    image.fill(Qt::transparent);
    divider->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_NEAR(qAlpha(image.pixel(divider->width() / 2, 0)), 38, 2);
    EXPECT_EQ(qAlpha(image.pixel(divider->width() / 2, 1)), 255) << "a white lower line";
    window->hide();
}

TEST_F(TimerWindowTest, SpaceAndEnterStartAndStopTheClock)
{
    launch();
    ZRTimerWindow* window = controller->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The time has the focus when the window opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->timeView()->hasFocus(); }));
    const struct
    {
        const char* label;
        Qt::Key key;
        // Qt reports the keypad's Enter with KeypadModifier, so a handler that insists on no
        // modifiers would miss it.
        Qt::KeyboardModifiers modifiers;
        bool onPopUp; // the focus on the project chooser
    } cases[] = {
        {"Space on the time", Qt::Key_Space, Qt::NoModifier, false},
        {"Return", Qt::Key_Return, Qt::NoModifier, false},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false},
        {"Return with the chooser focused", Qt::Key_Return, Qt::NoModifier, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QWidget* target = c.onPopUp ? static_cast<QWidget*>(window->taskPopUpButton())
                                    : static_cast<QWidget*>(window->timeView());
        target->setFocus();
        // The first press starts the clock and the second stops it, which sets up the next round;
        // a clock left running would reverse the later expectations.
        ASSERT_FALSE(ZRHeartbeat::isBeating());
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_TRUE(ZRHeartbeat::isBeating());
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_FALSE(ZRHeartbeat::isBeating());
    }
    window->hide();
}

TEST_F(TimerWindowTest, TheKeysTheMenuShowsWorkInTheTimerWindow)
{
    launch();
    ZRTimerWindow* window = controller->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Ctrl+, as the status menu shows beside "Preferences...".
    QTest::keyClick(window->timeView(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->preferencesWindow()->isVisible(); }));
    controller->preferencesWindow()->close();
    // Ctrl+Shift+U checks for updates, which says so.
    QTest::keyClick(window->timeView(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown[0].messageText.contains("updates"));
    window->hide();
}

TEST_F(TimerWindowTest, DialogsFollowADarkDesktop)
{
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    // 0x2b in all three channels is a lightness of 43, so the limit of 90 below passes this grey
    // and fails white at 255.
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    launch();
    QDialog* dialog = controller->timeRoundingWindow();
    dialog->adjustSize();
    auto* divider = dialog->findChild<ZRTitleDivider*>();
    ASSERT_TRUE(divider);
    const QImage shown = dialog->grab().toImage();
    // Row 1 is the lower line, the white one in the divider test above; mapTo() turns it into the
    // dialog's coordinates, in which the grab is read.
    const QPoint lowerLine = divider->mapTo(dialog, QPoint(divider->width() / 2, 1));
    // No white line across a dark dialog.
    EXPECT_LT(shown.pixelColor(lowerLine).lightness(), 90);
    const QPoint background(4, 4);
    EXPECT_LT(shown.pixelColor(background).lightness(), 90) << "the desktop's own colour";
    // The palette belongs to the whole application, so later cases would inherit the dark one.
    QApplication::setPalette(before);
}

TEST(ApplicationIcon, IsDrawnSharpAtEverySize)
{
    const QIcon icon = ZRImageLibrary::applicationIcon();
    // When the variable is unset this is empty and nothing is saved; otherwise the folder must
    // exist, as QImage::save() creates none.
    const QString keep = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    // 40: between the icon's own sizes, drawn at 48 and scaled down.
    for (const int side : {16, 22, 32, 40, 48, 128, 256}) {
        SCOPED_TRACE(side);
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        // QIcon may answer a smaller pixmap than asked for, and the pixel reads below rely on the
        // full size.
        ASSERT_EQ(image.size(), QSize(side, side));
        EXPECT_LT(qAlpha(image.pixel(0, 0)), 30) << "rounded corners";
        EXPECT_EQ(qAlpha(image.pixel(side / 2, side / 2)), 255);
        if (!keep.isEmpty())
            image.save(QStringLiteral("%1/icon-%2.png").arg(keep).arg(side));
    }
    for (const char* name :
         {"TimeWellLeft", "TimeWellFill", "TimeWellRight", "HeartbeatBeating", "HeartbeatStopped"})
        EXPECT_TRUE(ZRImageLibrary::hasImageNamed(QLatin1String(name))) << name;
}

} // namespace

namespace {

TEST_F(TimerWindowTest, WithoutProjectsTheChooserSaysSo)
{
    // Started by hand instead of with launch(), which would bring in Alpha, Beta and Gamma.
    controller = std::make_unique<VelmoraAppDelegate>(); // an empty settings store
    controller->applicationDidFinishLaunching();
    ZRTaskPopUpButton* button = controller->window()->taskPopUpButton();
    EXPECT_EQ(button->title(), QStringLiteral("No Projects"));
    ASSERT_TRUE(button->pullDownMenu());
    EXPECT_EQ(titlesOf(button->pullDownMenu()), QStringList{QStringLiteral("No Projects")});
    // An empty project list still gives a menu, with one disabled line that cannot be triggered; a
    // button never given a list has no menu at all.
    EXPECT_FALSE(button->pullDownMenu()->actions().first()->isEnabled());
}

} // namespace
