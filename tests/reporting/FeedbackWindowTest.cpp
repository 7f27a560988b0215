#include "FormEndpoint.h"
#include "ReportingFixture.h"

#include "QVReportingEndpoints.h"
#include "QVReportingWindowLoader.h"
#include "QVSystemIdentification.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace {

class FeedbackWindow : public ReportingFixture
{
protected:
    void SetUp() override
    {
        ReportingFixture::SetUp();
        setSetting(QVReportingEndpoints::FeedbackHostDefaultsKey, endpoint.host());
        loader = QVReportingWindowLoader::sharedLoader();
        loader->window()->hide();
        loader->showWindow();
        fill(QStringLiteral("Ann Example"), QStringLiteral("ann@example.com"),
             QStringLiteral("It works."));
    }

    void TearDown() override
    {
        loader->window()->hide();
        ReportingFixture::TearDown();
    }

    template <typename Widget> Widget* field(const char* name) const
    {
        return loader->window()->findChild<Widget*>(QString::fromLatin1(name));
    }

    void fill(const QString& name, const QString& email, const QString& message)
    {
        field<QLineEdit>("nameField")->setText(name);
        field<QLineEdit>("emailField")->setText(email);
        field<QPlainTextEdit>("descriptionTextView")->setPlainText(message);
    }

    QString message() const { return field<QPlainTextEdit>("descriptionTextView")->toPlainText(); }
    void clickSend() { field<QPushButton>("sendButton")->click(); }

    FormEndpoint endpoint;
    QVReportingWindowLoader* loader = nullptr;
};

} // namespace

TEST_F(FeedbackWindow, PostsTheEightFieldsInOrderAndIntact)
{
    const QString text = QStringLiteral("Love it & more = better + 50%\nSecond line\n\n¿Qué?");
    fill(QStringLiteral("Zoë O'Neil & Co"), QStringLiteral("not-an-address"), text);
    field<QComboBox>("typePopUpButton")->setCurrentIndex(1);
    const QString kind = field<QComboBox>("typePopUpButton")->currentText();
    clickSend();

    const std::vector<FormEndpoint::Request> requests = endpoint.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/_feedback.php");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    const QVSystemIdentification system = QVSystemIdentification::current();
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("description"), text},
        {QStringLiteral("name"), QStringLiteral("Zoë O'Neil & Co")},
        {QStringLiteral("version"), QStringLiteral("9.8.7")},
        {QStringLiteral("email"), QStringLiteral("not-an-address")},
        {QStringLiteral("AppName"), QStringLiteral("Velmora")},
        {QStringLiteral("OSVersion"), system.osVersion},
        {QStringLiteral("HW"), system.hardware},
        {QStringLiteral("feedback"), kind}};
    EXPECT_EQ(FormEndpoint::decodedForm(requests[0].body), expected);
    EXPECT_EQ(requests[0].body.count('&'), 7);
}

TEST_F(FeedbackWindow, SuccessThanksAndHidesTheWindowKeepingNameAndAddress)
{
    clickSend();
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, QStringLiteral("Thank you for your feedback!"));
    EXPECT_EQ(alerts.shown[0].informativeText,
              QStringLiteral("We'll get back to you as soon as possible!"));
    EXPECT_FALSE(loader->window()->isVisible());

    // Shown again: an empty message, the rest as it was.
    loader->showWindow();
    EXPECT_TRUE(loader->window()->isVisible());
    EXPECT_TRUE(message().isEmpty());
    EXPECT_EQ(field<QLineEdit>("nameField")->text(), QStringLiteral("Ann Example"));
    EXPECT_EQ(field<QLineEdit>("emailField")->text(), QStringLiteral("ann@example.com"));
}

TEST_F(FeedbackWindow, ShowingTheVisibleWindowChangesNothing)
{
    loader->showWindow();
    EXPECT_EQ(message(), QStringLiteral("It works."));
}

class FeedbackFailure : public FeedbackWindow, public ::testing::WithParamInterface<int>
{
};

// 0 stands for a refused connection.
TEST_P(FeedbackFailure, SaysSoAndKeepsTheWindowWithItsTexts)
{
    const int status = GetParam();
    if (status == 0)
        setSetting(QVReportingEndpoints::FeedbackHostDefaultsKey,
                   QStringLiteral("127.0.0.1:%1").arg(refusingPort()));
    else
        endpoint.answerWith(status);
    clickSend();
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, QStringLiteral("Could not post your feedback."));
    EXPECT_EQ(alerts.shown[0].informativeText,
              QStringLiteral("Check your Internet connection and try again."));
    EXPECT_TRUE(loader->window()->isVisible());
    EXPECT_EQ(message(), QStringLiteral("It works."));
}

INSTANTIATE_TEST_SUITE_P(Answers, FeedbackFailure, ::testing::Values(302, 404, 500, 0),
                         answerCaseName);

namespace {

struct MissingField
{
    const char* label;
    const char* name;
    const char* email;
    const char* message;
};

void PrintTo(const MissingField& sample, std::ostream* out)
{
    *out << sample.label;
}

} // namespace

class FeedbackMissingField : public FeedbackWindow,
                             public ::testing::WithParamInterface<MissingField>
{
};

TEST_P(FeedbackMissingField, AsksForAllFieldsAndSendsNothing)
{
    const MissingField& missing = GetParam();
    fill(QString::fromUtf8(missing.name), QString::fromUtf8(missing.email),
         QString::fromUtf8(missing.message));
    clickSend();
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, QStringLiteral("You must fill in all the fields."));
    EXPECT_EQ(alerts.shown[0].defaultButton, QStringLiteral("OK"));
    EXPECT_TRUE(alerts.shown[0].informativeText.isEmpty());
    EXPECT_TRUE(endpoint.requests().empty());
    EXPECT_TRUE(loader->window()->isVisible());
    EXPECT_EQ(message(), QString::fromUtf8(missing.message));
}

INSTANTIATE_TEST_SUITE_P(Fields, FeedbackMissingField,
                         ::testing::Values(MissingField{"Name", "", "ann@example.com", "hello"},
                                           MissingField{"Email", "Ann", "", "hello"},
                                           MissingField{"Message", "Ann", "ann@example.com", ""}),
                         [](const ::testing::TestParamInfo<MissingField>& info) {
                             return info.param.label;
                         });
