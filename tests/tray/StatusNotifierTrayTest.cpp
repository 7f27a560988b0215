// Our StatusNotifierItem against a real host: xfce4-panel's systray plugin (watcher and
// host) under Xvfb, on a session bus of this test's own.
#include "PillPixels.h"
#include "ProgramWorld.h"
#include "StatusItem.h"
#include "StatusNotifierItemTray.h"
#include "TrayTestSupport.h"
#include "XEmbedTray.h"
#include "ZRHeartbeat.h"
#include "ZRVelmoraStatusView.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using velmora::SniPixmap;
using velmora::StatusNotifierItemTray;

// Counts the signals one item sends on the bus, as a host would receive them.
class BusSignalCounter : public QObject
{
    Q_OBJECT
public:
    int newIcons = 0;
    QStringList labels;

public slots:
    void newIcon() { ++newIcons; }
    void newLabel(const QString& label, const QString&) { labels.append(label); }
};

// A second connection to the bus: our item is asked from outside, asynchronously, so
// the item keeps answering while the test waits.
QDBusConnection observer()
{
    return QDBusConnection::connectToBus(traySession().busAddress(), QStringLiteral("observer"));
}

QDBusMessage askAndWait(const QDBusMessage& call)
{
    QDBusPendingCall pending = observer().asyncCall(call, 5000);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000))
        return {};
    return pending.reply();
}

QVariantMap itemProperties(const StatusNotifierItemTray& item)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        item.serviceName(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << QStringLiteral("org.kde.StatusNotifierItem");
    const QDBusMessage reply = askAndWait(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QVariantMap properties;
    reply.arguments().constFirst().value<QDBusArgument>() >> properties;
    return properties;
}

QList<SniPixmap> pixmapsOf(const QVariant& property)
{
    QList<SniPixmap> pixmaps;
    const QDBusArgument argument = property.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        SniPixmap pixmap;
        argument >> pixmap;
        pixmaps.append(pixmap);
    }
    argument.endArray();
    return pixmaps;
}

// Back from network byte order ARGB to a QImage.
QImage imageOf(const SniPixmap& pixmap)
{
    QImage image(pixmap.width, pixmap.height, QImage::Format_ARGB32);
    const auto* bytes = reinterpret_cast<const uchar*>(pixmap.bytes.constData());
    for (int y = 0; y < pixmap.height; ++y) {
        for (int x = 0; x < pixmap.width; ++x, bytes += 4)
            image.setPixel(x, y, qRgba(bytes[1], bytes[2], bytes[3], bytes[0]));
    }
    return image;
}

// A call to the item and its answer: the bus delivers what the item sent before the
// answer first, so the observer has seen every signal sent until now.
void signalsSoFar()
{
    QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    askAndWait(ping);
    QCoreApplication::processEvents();
}

QString registeredItems()
{
    return gdbusCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
                     QStringLiteral("/StatusNotifierWatcher"),
                     QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                     {QStringLiteral("org.kde.StatusNotifierWatcher"),
                      QStringLiteral("RegisteredStatusNotifierItems")});
}

class StatusNotifierTrayTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(traySession().startXfcePanel());
        ASSERT_TRUE(QTest::qWaitFor([] { return StatusNotifierItemTray::hostAvailable(); }, 10000));
    }

    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        _defaults = std::make_unique<QSettings>(_dir.filePath(QStringLiteral("defaults.ini")),
                                                QSettings::IniFormat);
        _defaults->setValue(QStringLiteral("QVTimerSize"), 1);
        _item = std::make_unique<StatusNotifierItemTray>();
        ASSERT_TRUE(_item->isExported());
    }

    void TearDown() override
    {
        _view.reset();
        _item.reset();
    }

    void showPill(bool hideSeconds)
    {
        _defaults->setValue(QStringLiteral("QVDontDrawSeconds"), hideSeconds);
        _view = std::make_unique<ZRVelmoraStatusView>(_item.get(), *_defaults);
        ZRHeartbeat::setCurrentTime(1 * 3600 + 23 * 60 + 45);
    }

    QTemporaryDir _dir;
    std::unique_ptr<QSettings> _defaults;
    std::unique_ptr<StatusNotifierItemTray> _item;
    std::unique_ptr<ZRVelmoraStatusView> _view;
};

// Hosts draw every icon in a square and take the largest image they are offered: the
// pill goes out square, hours over minutes, at 1x and 2x.
TEST_F(StatusNotifierTrayTest, RegistersWithTheWatcherAndExportsASquarePill)
{
    showPill(false);
    _view->setProjectNameSource([] { return QStringLiteral("Website redesign"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return _item->isEmbedded(); }, 10000));
    EXPECT_TRUE(_item->serviceName().startsWith(
        QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(QCoreApplication::applicationPid())));
    EXPECT_TRUE(registeredItems().contains(_item->serviceName() + "/StatusNotifierItem"))
        << qPrintable(registeredItems());

    const QVariantMap properties = itemProperties(*_item);
    ASSERT_FALSE(properties.isEmpty());
    EXPECT_EQ(properties.value("Category").toString(), "ApplicationStatus");
    EXPECT_EQ(properties.value("Id").toString(), "velmora");
    EXPECT_EQ(properties.value("Title").toString(), "Velmora");
    EXPECT_EQ(properties.value("Status").toString(), "Active");
    EXPECT_FALSE(properties.value("ItemIsMenu").toBool());
    EXPECT_FALSE(properties.contains("Menu")); // so a right click comes to us as ContextMenu
    EXPECT_EQ(properties.value("XAyatanaLabel").toString(), "01:23:45");
    EXPECT_EQ(properties.value("XAyatanaLabelGuide").toString(), "00:00:00");

    velmora::SniToolTip toolTip;
    properties.value("ToolTip").value<QDBusArgument>() >> toolTip;
    EXPECT_EQ(toolTip.title, "Website redesign");
    EXPECT_EQ(toolTip.description, "01:23:45 — stopped");

    const QList<SniPixmap> pixmaps = pixmapsOf(properties.value("IconPixmap"));
    ASSERT_EQ(pixmaps.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int scale = i + 1;
        const SniPixmap& pixmap = pixmaps.at(i);
        EXPECT_EQ(pixmap.width, 22 * scale);
        EXPECT_EQ(pixmap.height, 22 * scale);
        ASSERT_EQ(pixmap.bytes.size(), qsizetype(pixmap.width) * pixmap.height * 4);
        const QImage image = imageOf(pixmap);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(image.pixel(3 * scale, 2 * scale), qRgba(0, 0, 0, 255)); // the pill's top
        const Ink ink = lightInk(image, image.rect());
        EXPECT_GT(ink.count, 20 * scale);
        EXPECT_NEAR(ink.box.center().x(), 11 * scale, 2 * scale);
        EXPECT_TRUE(QRect(2 * scale, 2 * scale, 18 * scale, 18 * scale).contains(ink.box));
    }
}

TEST_F(StatusNotifierTrayTest, ActivateAndContextMenuOverTheBusReachTheProgram)
{
    QSignalSpy activated(_item.get(), &velmora::StatusItem::activated);
    QSignalSpy context(_item.get(), &velmora::StatusItem::contextRequested);
    const QString item = _item->serviceName();
    const QString path = QStringLiteral("/StatusNotifierItem");
    EXPECT_EQ(gdbusCall(item, path, "org.kde.StatusNotifierItem.Activate", {"11", "5"}).trimmed(),
              "()");
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.size() == 1; }, 5000));
    EXPECT_EQ(activated.at(0).at(0).toPoint(), QPoint(11, 5));

    gdbusCall(item, path, "org.kde.StatusNotifierItem.SecondaryActivate", {"1", "2"});
    gdbusCall(item, path, "org.kde.StatusNotifierItem.Scroll", {"3", "vertical"});
    gdbusCall(item, path, "org.kde.StatusNotifierItem.ContextMenu", {"7", "8"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return context.size() == 1; }, 5000));
    EXPECT_EQ(context.at(0).at(0).toPoint(), QPoint(7, 8));
    EXPECT_EQ(activated.size(), 1); // a middle click or a scroll asks for nothing
}

TEST_F(StatusNotifierTrayTest, ClicksOnTheItemReachThePillView)
{
    showPill(false);
    QSignalSpy menu(_view.get(), &ZRVelmoraStatusView::menuRequested);
    QSignalSpy editTime(_view.get(), &ZRVelmoraStatusView::editTimeRequested);
    const QString item = _item->serviceName();
    gdbusCall(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", {"40", "12"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.size() == 1; }, 5000));
    EXPECT_EQ(menu.at(0).at(0).toPoint(), QPoint(40, 12));
    gdbusCall(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem.ContextMenu", {"40", "12"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editTime.size() == 1; }, 5000));
}

TEST_F(StatusNotifierTrayTest, SendsANewIconOnlyWhenThePictureChanges)
{
    BusSignalCounter counter;
    const QString item = _item->serviceName();
    const QString path = QStringLiteral("/StatusNotifierItem");
    const QString iface = QStringLiteral("org.kde.StatusNotifierItem");
    ASSERT_TRUE(observer().connect(item, path, iface, "NewIcon", &counter, SLOT(newIcon())));
    ASSERT_TRUE(observer().connect(item, path, iface, "XAyatanaNewLabel", &counter,
                                   SLOT(newLabel(QString, QString))));
    showPill(true); // 01:23 for the rest of the minute
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.newIcons >= 1; }, 5000));
    signalsSoFar(); // the first picture may come in more than one step
    const int iconsAfterFirst = counter.newIcons;

    for (std::uint64_t second = 5026; second < 5040; ++second)
        ZRHeartbeat::setCurrentTime(second);
    _item->setImages({_view->render(1.0), _view->render(2.0)}); // the same picture again
    signalsSoFar();
    EXPECT_EQ(counter.newIcons, iconsAfterFirst);

    ZRHeartbeat::setCurrentTime(5100); // 01:25
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.labels.contains("01:25"); }, 5000));
    EXPECT_EQ(counter.labels.count("01:23"), 1);
}

TEST_F(StatusNotifierTrayTest, RegistersAgainWhenThePanelRestarts)
{
    showPill(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return _item->isEmbedded(); }, 10000));
    QSignalSpy embedded(_item.get(), &velmora::StatusItem::embeddedChanged);

    traySession().stopXfcePanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !_item->isEmbedded(); }, 10000));
    ASSERT_TRUE(traySession().startXfcePanel());
    ASSERT_TRUE(QTest::qWaitFor([&] { return _item->isEmbedded(); }, 10000));
    EXPECT_TRUE(registeredItems().contains(_item->serviceName()));
    ASSERT_EQ(embedded.size(), 2);
    EXPECT_FALSE(embedded.at(0).at(0).toBool());
    EXPECT_TRUE(embedded.at(1).at(0).toBool());
}

// xfce4-panel draws StatusNotifierItem icons in a square slot (the wide pill would be a
// few pixels high) but gives an XEmbed icon its full width: there the pill docks as an
// XEmbed icon unless SNI is asked for.
TEST_F(StatusNotifierTrayTest, OnXfceTheCreatedItemIsAnXEmbedIconAtFullWidth)
{
    _item.reset();
    auto item = velmora::StatusItem::create(QSize(60, 22));
    ASSERT_TRUE(item);
    ASSERT_EQ(item->kind(), "XEmbed");
    showPill(false);
    _view->setStatusItem(item.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->isEmbedded(); }, 10000));
    const auto* xembed = static_cast<velmora::XEmbedTray*>(item.get());
    WindowPlacement placement;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            placement = windowPlacement(xembed->windowId());
            return placement.viewable && placement.rect.width() >= 59;
        },
        10000))
        << placement.rect.width() << "x" << placement.rect.height();
    EXPECT_GE(placement.rect.height(), 22);

    const QRect pill = pillOnScreen(placement.rect, QPoint(2, 2));
    // The panel gives one pixel less than the pill asks for: slightly smaller type.
    const auto readable = [&](const QImage& shot) { return showsTheWholeTime(shot, pill, 7); };
    const QImage shot = screenshotWhen(QStringLiteral("tray-xfce-xembed"), readable);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(readable(shot));
    EXPECT_EQ(QColor(shot.pixel(pill.left() + 3, pill.top() + 1)).lightness(), 0);

    // A panel that quits takes our window down with its own; the icon comes back in
    // the next panel all the same.
    traySession().stopXfcePanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item->isEmbedded(); }, 10000));
    ASSERT_TRUE(traySession().startXfcePanel());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->isEmbedded(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            placement = windowPlacement(xembed->windowId());
            return placement.viewable && placement.rect.width() >= 59;
        },
        10000));

    qputenv("VELMORA_STATUS_ITEM", "sni");
    auto asked = velmora::StatusItem::create(QSize(60, 22));
    qunsetenv("VELMORA_STATUS_ITEM");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->kind(), "StatusNotifierItem");
    _view.reset();
}

// Where the host shows a dark pill in the panel's top-left area, and how many light
// pixels (digits, softened by the host's scaling) it holds away from its rounded corners.
struct ShownPill
{
    QRect dark;
    int light = 0;
};

ShownPill shownPill(const QImage& shot)
{
    ShownPill pill;
    for (int y = 0; y < 26; ++y) { // the panel, above the bare screen under it
        for (int x = 0; x < 100; ++x) {
            if (QColor(shot.pixel(x, y)).lightness() < 100) // black to the gradient's grey
                pill.dark = pill.dark.united(QRect(x, y, 1, 1));
        }
    }
    for (int y = pill.dark.top() + 2; y < pill.dark.bottom() - 1; ++y) {
        for (int x = pill.dark.left() + 2; x < pill.dark.right() - 1; ++x) {
            const int lightness = QColor(shot.pixel(x, y)).lightness();
            pill.light += lightness > 110 && lightness < 240;
        }
    }
    return pill;
}

TEST_F(StatusNotifierTrayTest, TheHostShowsTheSquarePill)
{
    showPill(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return _item->isEmbedded(); }, 10000));
    // The dark pill scaled to the host's icon size, with its digits. (Compare
    // tray-xfce-sni.png with tray-xfce-xembed.png, the wider XEmbed icon this panel gets
    // by default.)
    const auto shown = [](const QImage& shot) {
        const ShownPill pill = shownPill(shot);
        return pill.dark.width() >= 14 && pill.dark.height() >= 14 && pill.light > 30;
    };
    const ShownPill pill = shownPill(screenshotWhen(QStringLiteral("tray-xfce-sni"), shown));
    EXPECT_TRUE(pill.dark.width() >= 14 && pill.dark.height() >= 14 && pill.light > 30)
        << pill.dark.x() << "," << pill.dark.y() << " " << pill.dark.width() << "x"
        << pill.dark.height() << ", " << pill.light << " light pixels";
}

// The clock the pills show, for the whole program.
[[maybe_unused]] const auto* const programWorld =
    ::testing::AddGlobalTestEnvironment(new ProgramWorld);

} // namespace

const TestProgramKind& testProgramKind()
{
    return trayTestProgram();
}

#include "StatusNotifierTrayTest.moc"
