// The History window on an X display of its own (Xvfb), over a keeper writing a real
// journal: the week grid and the day list show what the clock counted, the interval
// under way grows, and an interval deleted from the keyboard takes its time off the
// project. With VELMORA_HISTORY_SCREENSHOT set, the window is saved there as a PNG.

#include "KeeperFixture.h"
#include "TestMain.h"
#include "WaitUntil.h"
#include "ZRHistoryWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

const TestProgramKind& testProgramKind()
{
    static const TestProgramKind kind{TestSession::Home | TestSession::Display, QSize(1024, 768),
                                      false, makeTestApplication<QApplication>};
    return kind;
}

namespace {

class HistoryWindowTest : public KeeperFixture
{
protected:
    void TearDown() override
    {
        window.reset();
        KeeperFixture::TearDown();
    }
    // An hour on Alpha from 09:00 and half an hour on Beta from 11:00, Wednesday 15 July.
    void workADay()
    {
        makeKeeper();
        ASSERT_TRUE(ZRHeartbeat::start());
        tick(3600);
        stop();
        current = QStringLiteral("Beta");
        ZRHeartbeat::setCurrentTime(500);
        now = QDateTime(QDate(2026, 7, 15), QTime(11, 0));
        ASSERT_TRUE(ZRHeartbeat::start());
        tick(1800);
        stop();
        current = QStringLiteral("Alpha");
        ZRHeartbeat::setCurrentTime(record(current)->seconds());
    }
    void openWindow()
    {
        window = std::make_unique<ZRHistoryWindow>(keeper.get());
        window->showWeek(now.date());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow(); // the window's keys work in the active window
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QString gridText(int row, int column) const
    {
        const QTableWidgetItem* item = window->grid()->item(row, column);
        return item ? item->text() : QString();
    }
    QStringList columns() const
    {
        QStringList names;
        for (int c = 0; c < window->grid()->columnCount(); ++c)
            names.append(window->grid()->horizontalHeaderItem(c)->text());
        return names;
    }
    void screenshot(const char* name)
    {
        const QString folder = qEnvironmentVariable("VELMORA_HISTORY_SCREENSHOT");
        if (!folder.isEmpty())
            window->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + ".png");
    }

    std::unique_ptr<ZRHistoryWindow> window;
};

} // namespace

TEST_F(HistoryWindowTest, TheWeekGridShowsDaysDownAndProjectsAcross)
{
    workADay();
    openWindow();
    EXPECT_EQ(window->weekShown(), QDate(2026, 7, 13));
    EXPECT_EQ(columns(), (QStringList{"Alpha", "Beta", "Day Total"}));
    ASSERT_EQ(window->grid()->rowCount(), 8); // Monday to Sunday and the week
    const int wednesday = 2;
    EXPECT_EQ(gridText(wednesday, 0), QStringLiteral("01:00:00"));
    EXPECT_EQ(gridText(wednesday, 1), QStringLiteral("00:30:00"));
    EXPECT_EQ(gridText(wednesday, 2), QStringLiteral("01:30:00"));
    EXPECT_EQ(gridText(0, 0), QString()); // Monday: nothing
    EXPECT_EQ(gridText(7, 2), QStringLiteral("01:30:00"));
    screenshot("history-week");

    // Alt+Left: the week before, empty.
    QTest::keyClick(window.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window->weekShown(), QDate(2026, 7, 6));
    EXPECT_EQ(columns(), QStringList{"Day Total"});
}

TEST_F(HistoryWindowTest, TheIntervalUnderWayGrowsWithTheClock)
{
    workADay();
    openWindow();
    window->showIntervals(true);
    now = QDateTime(QDate(2026, 7, 15), QTime(14, 0));
    ASSERT_TRUE(ZRHeartbeat::start());
    tick(90);
    QTreeWidgetItem* wednesday = window->intervalList()->topLevelItem(2);
    ASSERT_EQ(wednesday->childCount(), 3);
    EXPECT_EQ(wednesday->child(2)->text(2), QStringLiteral("now"));
    EXPECT_EQ(wednesday->child(2)->text(3), QStringLiteral("00:01:30"));
    EXPECT_EQ(wednesday->text(3), QStringLiteral("01:31:30"));
    screenshot("history-intervals");
}

TEST_F(HistoryWindowTest, DeletingAnIntervalFromTheKeyboardTakesItsTimeOff)
{
    workADay();
    openWindow();
    window->showIntervals(true);
    QTreeWidget* list = window->intervalList();
    list->setFocus();
    QTreeWidgetItem* alpha = list->topLevelItem(2)->child(0);
    ASSERT_EQ(alpha->text(0), QStringLiteral("Alpha"));
    list->setCurrentItem(alpha);
    alerts.answers.push_back({velmora::AlertResponse::Default});
    QTest::keyClick(list, Qt::Key_Delete);

    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, QStringLiteral("Delete this interval?"));
    EXPECT_EQ(record(QStringLiteral("Alpha"))->seconds(), 100u);
    EXPECT_EQ(ZRHeartbeat::currentTime(), 100u); // Alpha is current
    ASSERT_EQ(list->topLevelItem(2)->childCount(), 1);
    EXPECT_EQ(list->topLevelItem(2)->text(3), QStringLiteral("00:30:00"));
    EXPECT_EQ(columns(), (QStringList{"Beta", "Day Total"}));

    // Cancelled: nothing goes.
    list->setCurrentItem(list->topLevelItem(2)->child(0));
    alerts.answers.push_back({velmora::AlertResponse::Alternate});
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->topLevelItem(2)->childCount(), 1);
    EXPECT_EQ(record(QStringLiteral("Beta"))->seconds(), 2300u);
}
