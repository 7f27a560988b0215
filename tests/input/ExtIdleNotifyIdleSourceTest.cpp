/*
 * Checks the idle source against a small compositor that runs as a child process and speaks real
 * Wayland over a socket of its own. A test starts the child, connects the source to its socket,
 * and then steers the child with text lines over its standard input. Each command is answered only
 * after the events were sent, so the source can be asked right away. The idle time expected is the
 * notification timeout plus the time since the report arrived, and no value at all when there is
 * no compositor or no protocol.
 */
#include "ExtIdleNotifyIdleSource.h"
#include "IdleTimeSourceFactory.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

using namespace velmora;

namespace {

// The test compositor (fake-idle-compositor): no compositor with ext-idle-notify-v1
// runs here, so a minimal one offers the protocol over a real Wayland socket.
class FakeIdleCompositor
{
public:
    // A failed ASSERT leaves the test early, so the child is ended here whatever way the test
    // went.
    ~FakeIdleCompositor()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(5000);
        }
    }

    bool start(bool withNotifier = true)
    {
        // The process id keeps test programs that run at the same time off each other's sockets.
        _socket = QStringLiteral("velmora-idle-test-%1").arg(QCoreApplication::applicationPid());
        QStringList arguments{_socket};
        if (!withNotifier)
            arguments << QStringLiteral("--without-notifier");
        _process.start(QStringLiteral(FAKE_IDLE_COMPOSITOR), arguments);
        // The child prints "ready" only once its socket exists, so a source can connect as soon as
        // this returns true.
        return _process.waitForStarted(5000) && readLine() == "ready";
    }

    // Sends a command and waits until the compositor has sent its events (passing over
    // the notices of notifications created meanwhile).
    bool command(const char* line)
    {
        _process.write(QByteArray(line) + '\n');
        // An empty line means that nothing came within the wait or that the child is gone, and the
        // command counts as failed.
        for (QByteArray answer = readLine(); !answer.isEmpty(); answer = readLine()) {
            if (answer == "ok")
                return true;
        }
        return false;
    }

    QByteArray readLine()
    {
        // Output may arrive in pieces, so this goes on until a whole line is there. Each wait
        // lasts at most five seconds; when one fails, whatever is left is returned, which may be
        // empty.
        while (!_process.canReadLine() && _process.waitForReadyRead(5000)) {
        }
        return _process.readLine().trimmed();
    }

    void kill()
    {
        _process.kill();
        _process.waitForFinished(5000);
    }

    QString socket() const { return _socket; }

private:
    QProcess _process;
    QString _socket;
};

} // namespace

TEST(ExtIdleNotifyIdleSourceTest, CountsFromTheCompositorsIdleReport)
{
    // Declared before the source, so it is destroyed after it and the source can disconnect from a
    // living compositor.
    FakeIdleCompositor compositor;
    ASSERT_TRUE(compositor.start());
    ExtIdleNotifyIdleSource source(compositor.socket());
    ASSERT_TRUE(source.isAvailable());
    // The child repeats the timeout it was asked for, which shows that the source registered with
    // its own constant, in milliseconds.
    EXPECT_EQ(compositor.readLine(),
              QByteArray("notification ") +
                  QByteArray::number(ExtIdleNotifyIdleSource::notificationTimeoutMs));

    // The -1 stands for "no answer", so a missing value cannot pass for 0 seconds.
    EXPECT_DOUBLE_EQ(source.idleSeconds().value_or(-1), 0.0); // active until told otherwise

    ASSERT_TRUE(compositor.command("idle"));
    // An idle report means that the timeout has already passed, so counting starts there and not
    // at 0. The child reports at once, which spares the test the real wait.
    const double timeout = ExtIdleNotifyIdleSource::notificationTimeoutMs / 1000.0;
    const double first = source.idleSeconds().value_or(-1);
    EXPECT_GE(first, timeout);
    EXPECT_LT(first, timeout + 0.5);
    // No event arrives during this sleep, so the growth must come from the source's own clock. The
    // upper bound is wide to allow for a busy machine.
    QThread::msleep(1200);
    const double later = source.idleSeconds().value_or(-1);
    EXPECT_GE(later - first, 1.1);
    EXPECT_LT(later - first, 2.5);

    ASSERT_TRUE(compositor.command("resume"));
    EXPECT_DOUBLE_EQ(source.idleSeconds().value_or(-1), 0.0);
}

TEST(ExtIdleNotifyIdleSourceTest, IdleReportIsTimedWhenItArrivesWithAnEventLoop)
{
    FakeIdleCompositor compositor;
    ASSERT_TRUE(compositor.start());
    ExtIdleNotifyIdleSource source(compositor.socket());
    ASSERT_TRUE(source.isAvailable());
    ASSERT_TRUE(compositor.command("idle"));

    // The event loop reads the report now; the caller asks only a second later.
    QElapsedTimer waited;
    waited.start();
    // The report is read early in this second. Were it timed only when idleSeconds is called, the
    // answer would be about the bare timeout and miss the bound below.
    while (waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double timeout = ExtIdleNotifyIdleSource::notificationTimeoutMs / 1000.0;
    EXPECT_GE(source.idleSeconds().value_or(-1), timeout + 0.9);
}

TEST(ExtIdleNotifyIdleSourceTest, CompositorWithoutTheProtocolIsNotAvailable)
{
    FakeIdleCompositor compositor;
    // The seat is still offered, so the connection itself works and only the notifier is missing.
    ASSERT_TRUE(compositor.start(false));
    ExtIdleNotifyIdleSource source(compositor.socket());
    EXPECT_FALSE(source.isAvailable());
    EXPECT_FALSE(source.idleSeconds().has_value());
}

TEST(ExtIdleNotifyIdleSourceTest, NoCompositorIsNotAvailable)
{
    ExtIdleNotifyIdleSource source(QStringLiteral("velmora-idle-test-nobody-listens"));
    EXPECT_FALSE(source.isAvailable());
    EXPECT_FALSE(source.idleSeconds().has_value());
}

TEST(ExtIdleNotifyIdleSourceTest, CompositorThatGoesAwayGivesNoAnswer)
{
    FakeIdleCompositor compositor;
    ASSERT_TRUE(compositor.start());
    ExtIdleNotifyIdleSource source(compositor.socket());
    ASSERT_TRUE(source.isAvailable());
    ASSERT_TRUE(compositor.command("idle"));
    compositor.kill();
    // Gives the source a chance to notice the closed connection. The idle state reported earlier
    // must not go on counting.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_FALSE(source.idleSeconds().has_value());
}

TEST(ExtIdleNotifyIdleSourceTest, FactoryTakesItOnAWaylandSessionWithoutDesktopServices)
{
    FakeIdleCompositor compositor;
    ASSERT_TRUE(compositor.start());
    IdleTimeSourceFactory::Environment environment;
    // Nothing else in the environment is filled in, so the choice has to rest on the Wayland
    // display.
    environment.waylandDisplay = compositor.socket();
    const IdleTimeSourceFactory::Choice choice = IdleTimeSourceFactory::create(environment);
    // An ASSERT, because the lines below dereference the backend.
    ASSERT_NE(choice.backend, nullptr) << choice.reason.toStdString();
    EXPECT_EQ(choice.backend->name(), QStringLiteral("Wayland idle notification"));
    EXPECT_TRUE(choice.backend->isAvailable());
}
