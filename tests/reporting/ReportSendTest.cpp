#include "FormEndpoint.h"
#include "ReportingFixture.h"

#include "QVExceptionReporter.h"
#include "QVFormPoster.h"
#include "QVReportingEndpoints.h"
#include "QVSystemIdentification.h"
#include "ZRURLQuery.h"

#include <QDateTime>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {

// Texts that a naive encoder would garble.
const QString AwkwardText = QStringLiteral("a&b=c+d%e 100%\nline two; ü€ ?x=y#z\n\nend");

QVExceptionInfo sampleException()
{
    QVExceptionInfo exception;
    exception.name = QStringLiteral("QVArchiveCorrupt");
    exception.reason = QStringLiteral("key \"time\" & \"name\" = missing");
    exception.userInfo = {{QStringLiteral("file"), QStringLiteral("tasks.plist")}};
    exception.callStackSymbols = {QStringLiteral("QVTaskArchive::read(QByteArray const&)"),
                                  QString(), QStringLiteral("main")};
    return exception;
}

class ReportSend : public ReportingFixture
{
protected:
    void SetUp() override
    {
        ReportingFixture::SetUp();
        setSetting(QVReportingEndpoints::ReportHostDefaultsKey, endpoint.host());
    }

    QVExceptionReporter* showReporter(const QString& description)
    {
        QVExceptionReporter* reporter =
            QVExceptionReporter::reporterWithException(sampleException());
        reporter->window()
            ->findChild<QPlainTextEdit*>(QStringLiteral("userInput"))
            ->setPlainText(description);
        return reporter;
    }

    static void clickSend(QVExceptionReporter* reporter)
    {
        reporter->window()->findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
    }

    FormEndpoint endpoint;
};

} // namespace

TEST_F(ReportSend, PostsTheSevenFieldsInOrderAndIntact)
{
    QVExceptionReporter* reporter = showReporter(AwkwardText);
    clickSend(reporter);

    const std::vector<FormEndpoint::Request> requests = endpoint.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/_report.php");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");

    const QVSystemIdentification system = QVSystemIdentification::current();
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("description"), AwkwardText},
        {QStringLiteral("exception"),
         QStringLiteral("Name: QVArchiveCorrupt\nReason: key \"time\" & \"name\" = missing\n"
                        "Further info: {\n    file = tasks.plist;\n}")},
        {QStringLiteral("stack"), QStringLiteral("QVTaskArchive::read(QByteArray const&)\n\nmain")},
        {QStringLiteral("version"), QStringLiteral("9.8.7")},
        {QStringLiteral("AppName"), QStringLiteral("Velmora")},
        {QStringLiteral("OSVersion"), system.osVersion},
        {QStringLiteral("HW"), system.hardware}};
    EXPECT_EQ(FormEndpoint::decodedForm(requests[0].body), expected);
    EXPECT_NE(system.osVersion, QStringLiteral("unknown"));

    // Every reserved character is escaped on the wire, so the pairs split cleanly.
    const QByteArray body = requests[0].body;
    EXPECT_EQ(body.count('&'), 6);
    EXPECT_EQ(body.count('='), 7);
    EXPECT_FALSE(body.contains('+') || body.contains('\n') || body.contains(' '));
    EXPECT_TRUE(body.startsWith("description=a%26b%3Dc%2Bd%25e%20100%25%0Aline%20two%3B%20%C3%BC"));
}

TEST_F(ReportSend, TheWindowShowsACrashReadablyAndSendsItAsTheEndpointExpects)
{
    QVExceptionInfo crash;
    crash.name = QStringLiteral("SIGSEGV");
    crash.reason = QStringLiteral("Segmentation fault");
    crash.userInfo = {{QStringLiteral("crashed"), QStringLiteral("2023-11-14T22:13:20")},
                      {QStringLiteral("signal"), 11},
                      {QStringLiteral("address"), QStringLiteral("0x0")}};
    crash.callStackSymbols = {QStringLiteral("writeThroughNullPointer(int*)"), QString(),
                              QStringLiteral("main")};
    QVExceptionReporter* reporter = QVExceptionReporter::reporterWithException(crash);

    const QDateTime crashed(QDate(2023, 11, 14), QTime(22, 13, 20));
    EXPECT_EQ(problemDetails(reporter->window()),
              QStringLiteral("What happened: Segmentation fault\nType: SIGSEGV\nWhen: %1\n"
                             "Fault address: 0x0\nSignal: 11")
                  .arg(QLocale::system().toString(crashed, QLocale::LongFormat)));
    EXPECT_EQ(viewText(reporter->window(), "stackTrace"),
              QStringLiteral("1  writeThroughNullPointer(int*)\n2  (a function without a name)\n"
                             "3  main"));

    clickSend(reporter);
    const std::vector<FormEndpoint::Request> requests = endpoint.requests();
    ASSERT_EQ(requests.size(), 1u);
    const QList<QPair<QString, QString>> sent = FormEndpoint::decodedForm(requests[0].body);
    ASSERT_EQ(sent.size(), 7);
    EXPECT_EQ(sent[1].second,
              QStringLiteral("Name: SIGSEGV\nReason: Segmentation fault\nFurther info: {\n"
                             "    address = 0x0;\n    crashed = 2023-11-14T22:13:20;\n"
                             "    signal = 11;\n}"));
    EXPECT_EQ(sent[2].second, QStringLiteral("writeThroughNullPointer(int*)\n\nmain"));
}

TEST_F(ReportSend, SuccessThanksAndEndsTheReporter)
{
    QPointer<QVExceptionReporter> reporter = showReporter(QStringLiteral("clicked Post"));
    clickSend(reporter);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, QStringLiteral("Thank you for the report!"));
    EXPECT_EQ(alerts.shown[0].informativeText, QStringLiteral("We'll fix it as soon as possible!"));
    EXPECT_EQ(alerts.shown[0].defaultButton, QStringLiteral("OK"));
    EXPECT_TRUE(alerts.shown[0].alternateButton.isEmpty());
    EXPECT_TRUE(alerts.shown[0].otherButton.isEmpty());
    settle();
    EXPECT_TRUE(reporter.isNull());
    EXPECT_TRUE(reporterWindows().isEmpty());
}

class ReportSendFailure : public ReportSend, public ::testing::WithParamInterface<int>
{
};

// 0 stands for a refused connection.
TEST_P(ReportSendFailure, SaysSoAndKeepsTheWindowForAnotherTry)
{
    const int status = GetParam();
    if (status == 0)
        setSetting(QVReportingEndpoints::ReportHostDefaultsKey,
                   QStringLiteral("127.0.0.1:%1").arg(refusingPort()));
    else
        endpoint.answerWith(status);
    QPointer<QVExceptionReporter> reporter = showReporter(QStringLiteral("my words"));
    clickSend(reporter);

    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, QStringLiteral("Could not post your report."));
    EXPECT_EQ(alerts.shown[0].informativeText,
              QStringLiteral("Check your Internet connection and try again."));
    settle();
    ASSERT_FALSE(reporter.isNull());
    EXPECT_TRUE(reporter->window()->isVisible());
    EXPECT_EQ(
        reporter->window()->findChild<QPlainTextEdit*>(QStringLiteral("userInput"))->toPlainText(),
        QStringLiteral("my words"));
    EXPECT_EQ(endpoint.requests().size(), status == 0 ? 0u : 1u);

    // Nothing is retried by itself; the user's second try succeeds.
    setSetting(QVReportingEndpoints::ReportHostDefaultsKey, endpoint.host());
    endpoint.answerWith(200);
    clickSend(reporter);
    EXPECT_EQ(alerts.shown.last().messageText, QStringLiteral("Thank you for the report!"));
    EXPECT_EQ(endpoint.requests().size(), status == 0 ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReportSendFailure, ::testing::Values(302, 404, 500, 0),
                         answerCaseName);

TEST_F(ReportSend, WithoutAReportHostNothingIsSentAndTheUserIsTold)
{
    setSetting(QVReportingEndpoints::ReportHostDefaultsKey, QString());
    QPointer<QVExceptionReporter> reporter = showReporter(QStringLiteral("words"));
    clickSend(reporter);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, QStringLiteral("Could not post your report."));
    EXPECT_TRUE(alerts.shown[0].informativeText.contains(QStringLiteral("QVReportHost")));
    EXPECT_TRUE(endpoint.requests().empty());
    EXPECT_FALSE(reporter.isNull());
}

TEST_F(ReportingFixture, PostGivesUpAtItsTimeOut)
{
    // The answer would come (with 200) after the time-out; the post must not wait for it.
    FormEndpoint slow;
    slow.delayAnswersBy(2500);
    const ZRHTTPReply result =
        QVPostWebForm(QStringLiteral("http://%1/_report.php").arg(slow.host()),
                      {{QStringLiteral("a"), QStringLiteral("b")}}, 1);
    EXPECT_EQ(result.statusCode(), 0);
    EXPECT_TRUE(result.hasError());
}
