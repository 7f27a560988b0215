#include "ReportingFixture.h"

#include "QVException.h"
#include "QVExceptionHandler.h"
#include "QVExceptionReporter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// An object whose event handler runs the given code for a user event.
class ThrowingReceiver : public QObject
{
public:
    explicit ThrowingReceiver(std::function<void()> handler) : _handler(std::move(handler)) {}
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            ++handled;
            _handler();
            return true;
        }
        return QObject::event(event);
    }
    int handled = 0;

private:
    std::function<void()> _handler;
};

[[gnu::noinline]] void throwFromProjectParser()
{
    throw std::runtime_error("unexpected element <task>");
}

[[gnu::noinline]] void raiseNamedException(const char* name)
{
    throw QVException(QString::fromLatin1(name), QStringLiteral("it broke"),
                      {{QStringLiteral("file"), QStringLiteral("tasks.plist")}});
}

[[gnu::noinline]] void readPastTheEnd()
{
    std::vector<int> values(2);
    [[maybe_unused]] const int value = values.at(7);
}

[[gnu::noinline]] void throwPlainNumber()
{
    throw 42;
}

void deliverUserEvent(QObject* receiver)
{
    QCoreApplication::postEvent(receiver, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
}

struct HookCase
{
    const char* label;
    std::function<void()> thrower;
    const char* expectedProblem;
    const char* throwingFunction;
};

void PrintTo(const HookCase& sample, std::ostream* out)
{
    *out << sample.label;
}

class ExceptionInEventHandler : public ReportingFixture,
                                public ::testing::WithParamInterface<HookCase>
{
};

} // namespace

TEST_P(ExceptionInEventHandler, ShowsReporterWithThrowSiteStack)
{
    const HookCase& hook = GetParam();
    ThrowingReceiver receiver(hook.thrower);
    deliverUserEvent(&receiver);
    ASSERT_EQ(receiver.handled, 1);

    const QList<QWidget*> windows = reporterWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(problemDetails(windows.first()), QString::fromUtf8(hook.expectedProblem));
    // The stack is the thrower's, although its frames were gone when the hook ran.
    const QStringList stack = viewText(windows.first(), "stackTrace").split(QLatin1Char('\n'));
    ASSERT_FALSE(stack.isEmpty());
    const QString thrower = QString::fromLatin1(hook.throwingFunction);
    EXPECT_TRUE(stack.mid(0, 3).filter(thrower).size() == 1) << stack.join('\n').toStdString();
    EXPECT_EQ(stack.filter(QStringLiteral("ThrowingReceiver::event")).size(), 1)
        << stack.join('\n').toStdString();
    EXPECT_TRUE(stack.filter(QStringLiteral("__cxa_throw")).isEmpty());

    // The loop goes on: the next event is delivered as usual.
    deliverUserEvent(&receiver);
    EXPECT_EQ(receiver.handled, 2);
}

INSTANTIATE_TEST_SUITE_P(
    ExceptionKinds, ExceptionInEventHandler,
    ::testing::Values(
        HookCase{"StandardException", throwFromProjectParser,
                 "What happened: unexpected element <task>\nType: std::runtime_error",
                 "throwFromProjectParser"},
        HookCase{"NamedException", [] { raiseNamedException("QVArchiveCorrupt"); },
                 "What happened: it broke\nType: QVArchiveCorrupt\nFile: tasks.plist",
                 "raiseNamedException"},
        HookCase{"ThrownInsideStandardLibrary", readPastTheEnd,
                 "What happened: vector::_M_range_check: __n (which is 7) >= this->size() "
                 "(which is 2)\nType: std::out_of_range",
                 "readPastTheEnd"},
        HookCase{"NotAClass", throwPlainNumber,
                 "What happened: No description was given.\nType: int", "throwPlainNumber"}),
    [](const ::testing::TestParamInfo<HookCase>& info) { return info.param.label; });

TEST_F(ReportingFixture, IgnoredExceptionNamesShowNothing)
{
    for (const char* name : {"RSSDownloadFailed", "RSSParseFailed", "NSAccessibilityException"}) {
        ThrowingReceiver receiver([name] { raiseNamedException(name); });
        deliverUserEvent(&receiver);
        EXPECT_EQ(receiver.handled, 1) << name;
        EXPECT_TRUE(reporterWindows().isEmpty()) << name;
    }
    // A name that merely resembles them is reported.
    ThrowingReceiver receiver([] { raiseNamedException("RSSDownloadFailedAgain"); });
    deliverUserEvent(&receiver);
    EXPECT_EQ(reporterWindows().size(), 1);
}

TEST_F(ReportingFixture, TwoExceptionsInARowGiveTwoWindows)
{
    ThrowingReceiver receiver(throwFromProjectParser);
    deliverUserEvent(&receiver);
    deliverUserEvent(&receiver);
    EXPECT_EQ(reporterWindows().size(), 2);
}

TEST_F(ReportingFixture, ClosingTheWindowDropsTheReporter)
{
    ThrowingReceiver receiver(throwFromProjectParser);
    deliverUserEvent(&receiver);
    ASSERT_EQ(reporterWindows().size(), 1);
    QPointer<QWidget> window = reporterWindows().first();
    window->close();
    settle();
    EXPECT_TRUE(window.isNull());
}

TEST_F(ReportingFixture, ExceptionOnAnotherThreadIsShownOnTheMainThread)
{
    QThread worker;
    worker.start();
    auto* receiver = new ThrowingReceiver(throwFromProjectParser);
    receiver->moveToThread(&worker);
    QCoreApplication::postEvent(receiver, new QEvent(QEvent::User));
    for (int i = 0; i < 500 && reporterWindows().isEmpty(); ++i) {
        QThread::msleep(5);
        QCoreApplication::processEvents();
    }
    const QList<QWidget*> windows = reporterWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first()->thread(), QCoreApplication::instance()->thread());
    const QString stack = viewText(windows.first(), "stackTrace");
    EXPECT_TRUE(
        stack.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("throwFromProjectParser")))
        << stack.toStdString();
    receiver->deleteLater();
    worker.quit();
    worker.wait();
}

TEST_F(ReportingFixture, SecretsInTheExceptionAreMaskedBeforeTheWindowShowsThem)
{
    ThrowingReceiver receiver([] {
        throw QVException(
            QStringLiteral("QVPostFailed"),
            QStringLiteral("GET https://ann:s3cr3tpw@example.com/x?api_key=K3Y123&"
                           "page=2 failed"),
            {{QStringLiteral("request"), QStringLiteral("Authorization: Basic QWxhZGRpbjpvcGVu")}});
    });
    deliverUserEvent(&receiver);
    ASSERT_EQ(reporterWindows().size(), 1);
    const QString problem = problemDetails(reporterWindows().first());
    for (const char* secret : {"s3cr3tpw", "K3Y123", "QWxhZGRpbjpvcGVu"})
        EXPECT_FALSE(problem.contains(QString::fromLatin1(secret))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("page=2 failed"))) << problem.toStdString();
}

TEST_F(ReportingFixture, FurtherInformationIsQuotedOnceInTheReport)
{
    static QVExceptionInfo reported;
    QVExceptionHandler::setDelegate([](const QVExceptionInfo& info) { reported = info; });
    ThrowingReceiver receiver([] {
        throw QVException(QStringLiteral("QVPostFailed"), QStringLiteral("no answer"),
                          {{QStringLiteral("request"), QStringLiteral("POST /daily/add")},
                           {QStringLiteral("tries"), 2},
                           {QStringLiteral("ids"), QStringList{QStringLiteral("7")}}});
    });
    deliverUserEvent(&receiver);
    QVExceptionHandler::setDelegate(nullptr);
    EXPECT_EQ(reported.reportText(),
              QStringLiteral("Name: QVPostFailed\nReason: no answer\nFurther info: {\n"
                             "    ids = (7);\n    request = \"POST /daily/add\";\n"
                             "    tries = 2;\n}"));
}
