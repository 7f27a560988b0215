#include "FormEndpoint.h"
#include "ProxyEnvironment.h"
#include "ReportingFixture.h"

#include "QVExceptionReporter.h"
#include "QVFormPoster.h"
#include "QVReportingEndpoints.h"
#include "QVReportingWindowLoader.h"
#include "ZRURLQuery.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace {

// The user's own words, as a form would carry them.
const QStringList PrivateTexts = {QStringLiteral("Ann Example"), QStringLiteral("ann@example.com"),
                                  QStringLiteral("I clicked Post twice")};

void sendReport()
{
    QVExceptionInfo exception;
    exception.name = QStringLiteral("QVArchiveCorrupt");
    exception.reason = QStringLiteral("missing key");
    exception.callStackSymbols = {QStringLiteral("main")};
    QVExceptionReporter* reporter = QVExceptionReporter::reporterWithException(exception);
    reporter->window()
        ->findChild<QPlainTextEdit*>(QStringLiteral("userInput"))
        ->setPlainText(PrivateTexts.join(u' '));
    reporter->window()->findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
}

void sendFeedback()
{
    QWidget* window = QVReportingWindowLoader::sharedLoader()->window();
    QVReportingWindowLoader::sharedLoader()->showWindow();
    window->findChild<QLineEdit*>(QStringLiteral("nameField"))->setText(PrivateTexts[0]);
    window->findChild<QLineEdit*>(QStringLiteral("emailField"))->setText(PrivateTexts[1]);
    window->findChild<QPlainTextEdit*>(QStringLiteral("descriptionTextView"))
        ->setPlainText(PrivateTexts[2]);
    window->findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
    window->hide();
}

struct SendCase
{
    const char* label;
    QString hostKey;
    std::function<void()> send;
    const char* failureMessage;
};

void PrintTo(const SendCase& sample, std::ostream* out)
{
    *out << sample.label;
}

// Every request of the test goes to a proxy that keeps what it was sent.
class ThroughRefusingProxy : public ReportingFixture
{
protected:
    RefusingProxy proxy;
    ProxyEnvironment environment{proxy.url()};
};

class SendsOnlyOverHttps : public ThroughRefusingProxy,
                           public ::testing::WithParamInterface<SendCase>
{
};

} // namespace

TEST_P(SendsOnlyOverHttps, WhatTheUserWroteNeverCrossesTheNetworkInClear)
{
    const SendCase& sample = GetParam();
    setSetting(sample.hostKey, QStringLiteral("reports.example.org"));
    sample.send();

    const QList<QByteArray> received = proxy.received();
    ASSERT_EQ(received.size(), 1);
    // A tunnel for TLS to the standard https port; no request in clear.
    EXPECT_TRUE(received[0].startsWith("CONNECT reports.example.org:443 ")) << received[0].data();
    for (const QString& text : PrivateTexts) {
        EXPECT_FALSE(received[0].contains(text.toUtf8())) << received[0].data();
        EXPECT_FALSE(received[0].contains(QUrl::toPercentEncoding(text))) << received[0].data();
    }
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, QString::fromLatin1(sample.failureMessage));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SendsOnlyOverHttps,
    ::testing::Values(SendCase{"Report", QVReportingEndpoints::ReportHostDefaultsKey, sendReport,
                               "Could not post your report."},
                      SendCase{"Feedback", QVReportingEndpoints::FeedbackHostDefaultsKey,
                               sendFeedback, "Could not post your feedback."}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return info.param.label; });

TEST_F(ThroughRefusingProxy, TheFormPosterSendsNothingOverPlainHttpToAnotherHost)
{
    const ZRHTTPReply result =
        QVPostWebForm(QStringLiteral("http://reports.example.org/_report.php"),
                      {{QStringLiteral("name"), QStringLiteral("Ann Example")}},
                      QVExceptionReporter::RequestTimeoutSeconds);
    EXPECT_FALSE(result.succeeded());
    EXPECT_TRUE(result.error.contains(QStringLiteral("https"))) << result.error.toStdString();
    EXPECT_TRUE(proxy.received().isEmpty());
}
