#include "PostingTestEnvironment.h"

#include "ZRHTTPAddress.h"
#include "ZRHTTPRequest.h"
#include "ZRIdPopUpButton.h"
#include "ZRKeychainItem.h"
#include "ZRLogRedaction.h"
#include "ZRNotesReviewPrompt.h"
#include "ZRPluginMetadata.h"
#include "ZRPostFormat.h"
#include "ZRPosterBase.h"
#include "ZRReviewWindow.h"
#include "ZRServiceList.h"
#include "ZRSetupForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// The parts every plug-in shares: ids in pop-ups, the keychain item, the list fetch
// with its failure alert, the service domain and the review windows.
class PostingPatternTest : public PostingTestEnvironment
{
protected:
    // Runs action on the next modal window once it shows.
    static void whenModalShows(std::function<void(QWidget*)> action)
    {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, action] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                poll->stop();
                poll->deleteLater();
                action(modal);
            }
        });
        poll->start(10);
    }
};

TEST_F(PostingPatternTest, PopUpItemsCarryIdsAndStoredIdsAreSelectedAgain)
{
    ZRIdPopUpButton popUp;
    EXPECT_EQ(popUp.identifierOfSelectedItem(), QString(""));
    EXPECT_EQ(popUp.titleOfSelectedItem(), QString(""));

    popUp.refill({{QStringLiteral("11"), QStringLiteral("Alpha")},
                  {QStringLiteral("22"), QStringLiteral("Beta")},
                  {QStringLiteral("22"), QStringLiteral("Beta again")}});
    EXPECT_EQ(popUp.titleOfSelectedItem(), QStringLiteral("Alpha"));
    EXPECT_EQ(popUp.itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("22"));

    EXPECT_TRUE(popUp.selectItemWithIdentifier(QStringLiteral("22")));
    EXPECT_EQ(popUp.currentIndex(), 1);
    EXPECT_FALSE(popUp.selectItemWithIdentifier(QStringLiteral("33")));
    EXPECT_EQ(popUp.identifierOfSelectedItem(), QStringLiteral("22"));

    popUp.refill({});
    EXPECT_EQ(popUp.count(), 0);
    EXPECT_EQ(popUp.identifierOfSelectedItem(), QString(""));
}

TEST_F(PostingPatternTest, ClearingASetupFormEmptiesEveryControl)
{
    ZRSetupForm form;
    QLineEdit* title = form.addTextField(QStringLiteral("Title:"), QStringLiteral("_title"));
    QLineEdit* secret = form.addSecureTextField(QStringLiteral("Token:"), QStringLiteral("_token"));
    QCheckBox* review = form.addCheckBox(QStringLiteral("Review"), QStringLiteral("_review"));
    int refreshes = 0;
    ZRIdPopUpButton* projects = form.addPopUp(QStringLiteral("Project:"),
                                              QStringLiteral("_projects"), [&] { ++refreshes; });
    title->setText(QStringLiteral("t"));
    secret->setText(QStringLiteral("s"));
    review->setChecked(true);
    projects->refill({{QStringLiteral("1"), QStringLiteral("One")}});

    form.findChild<QPushButton*>(QStringLiteral("_projectsRefreshButton"))->click();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);

    form.clearControls();
    EXPECT_TRUE(title->text().isEmpty());
    EXPECT_TRUE(secret->text().isEmpty());
    EXPECT_FALSE(review->isChecked());
    EXPECT_EQ(projects->count(), 0);
}

TEST_F(PostingPatternTest,
       KeychainItemsBeginWithQVVLAndFallBackToALegacySetupKeyWithInMemoryKeychain)
{
    const ZRKeychainItem item = ZRKeychainItem::named(
        {QStringLiteral("Basecamp"), QStringLiteral("acme")}, QStringLiteral("acme"));
    EXPECT_EQ(item.itemName(), QStringLiteral("QVVLBasecampacme"));

    const QVariantMap legacy{{QStringLiteral("user"), QStringLiteral("old-key")}};
    EXPECT_EQ(item.readWithLegacyFallback(host(), legacy, QStringLiteral("user")),
              QStringLiteral("old-key"));
    EXPECT_TRUE(item.store(host(), QStringLiteral("new-key")));
    EXPECT_EQ(item.readWithLegacyFallback(host(), legacy, QStringLiteral("user")),
              QStringLiteral("new-key"));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(PostingPatternTest, AKeychainThatCannotBeUsedIsReportedNotSwallowedWithInMemoryKeychain)
{
    keychain.setUnavailable(QStringLiteral("The keyring is locked."));
    const ZRKeychainItem item(QStringLiteral("QVVLann@orbit"), QStringLiteral("ann"));
    bool readable = true;
    EXPECT_EQ(item.read(host(), &readable), QString(""));
    EXPECT_FALSE(readable);
    EXPECT_FALSE(item.store(host(), QStringLiteral("pw")));
    ASSERT_EQ(alerts.shown.size(), 2);
    EXPECT_EQ(alerts.shown.at(1).messageText, QStringLiteral("Could not use the keyring."));
    EXPECT_TRUE(
        alerts.shown.at(1).informativeText.startsWith(QStringLiteral("The keyring is locked.")));
}

TEST_F(PostingPatternTest, ListFetchTellsTheUserOnlyWhenNoListCameBack)
{
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 200,
                   "<projects><project><id>7</id><name>Seven</name></project></projects>");
    service.answer(QStringLiteral("GET"), QStringLiteral("/denied.xml"), 401, "<h1>Denied</h1>");
    service.answer(QStringLiteral("GET"), QStringLiteral("/empty.xml"), 500, "");
    const auto fetch = [this](const QString& path, ZRServiceList::Failure::Test test) {
        ZRServiceList::Failure failure;
        failure.test = test;
        return ZRServiceList::fetch(host(), ZRHTTPRequest(service.baseURL() + path),
                                    QStringLiteral("projects/project/id"),
                                    QStringLiteral("projects/project/name"), failure);
    };
    using Test = ZRServiceList::Failure::Test;
    EXPECT_EQ(fetch(QStringLiteral("/projects.xml"), Test::NoData),
              (QList<ZRListEntry>{{QStringLiteral("7"), QStringLiteral("Seven")}}));
    EXPECT_TRUE(fetch(QStringLiteral("/denied.xml"), Test::NoData).isEmpty());
    EXPECT_TRUE(alerts.shown.isEmpty()); // an error page is no list, but came back

    EXPECT_TRUE(
        fetch(QStringLiteral("/denied.xml"), Test::NoDataOrStatusOutside200Range).isEmpty());
    EXPECT_TRUE(fetch(QStringLiteral("/empty.xml"), Test::NoData).isEmpty());
    ASSERT_EQ(alerts.shown.size(), 2);
    EXPECT_EQ(alerts.shown.at(0).messageText, QStringLiteral("Could not update the project list."));
    EXPECT_EQ(alerts.shown.at(0).informativeText,
              QStringLiteral("Please, check your internet connection and try again."));
    EXPECT_EQ(alerts.shown.at(0).defaultButton, QStringLiteral("OK"));
}

TEST_F(PostingPatternTest, CredentialsGoOverHttpsExceptToLoopbackHosts)
{
    struct Case
    {
        QString account;
        QString domain;
        QString url;
    };
    const Case cases[] = {
        {QStringLiteral("orbit"), QStringLiteral("harvestapp.com"),
         QStringLiteral("https://orbit.harvestapp.com/daily/add")},
        {QStringLiteral("orbit"), QStringLiteral("localhost:8080"),
         QStringLiteral("http://orbit.localhost:8080/daily/add")},
        {QStringLiteral("a-1"), QStringLiteral("example.com"),
         QStringLiteral("https://a-1.example.com/daily/add")},
        {QStringLiteral("orbit"), QStringLiteral("localhost.example.com"),
         QStringLiteral("https://orbit.localhost.example.com/daily/add")},
        {QStringLiteral("evil.com/x?"), QStringLiteral("harvestapp.com"), QString()},
        {QStringLiteral("ann@orbit"), QStringLiteral("harvestapp.com"), QString()},
        {QString(), QStringLiteral("harvestapp.com"), QString()},
        {QStringLiteral("-orbit"), QStringLiteral("harvestapp.com"), QString()},
        {QStringLiteral("orbit"), QStringLiteral("harvestapp.com/evil"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZRHTTPAddress::accountURL(c.account, c.domain, QStringLiteral("/daily/add")),
                  c.url)
            << c.account.toStdString() << " " << c.domain.toStdString();
    }
    EXPECT_EQ(ZRHTTPAddress::hostURL(QStringLiteral("[::1]:8080"), QStringLiteral("/x")),
              QStringLiteral("http://[::1]:8080/x"));
    EXPECT_EQ(ZRHTTPAddress::hostURL(QStringLiteral("127.0.0.1:99"), QStringLiteral("/x")),
              QStringLiteral("http://127.0.0.1:99/x"));
    EXPECT_EQ(ZRHTTPAddress::hostURL(QStringLiteral("api.example.com"), QStringLiteral("/x")),
              QStringLiteral("https://api.example.com/x"));
}

namespace {
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

class DeclaringPoster : public ZRPosterBase
{
protected:
    QWidget* createSetupView() override { return new QLabel; }
};
} // namespace

TEST_F(PostingPatternTest, APlugInReadsTheSettingsItsMetadataDeclaresWithTheirDefaults)
{
    QString error;
    const std::optional<ZRPluginMetadata> metadata =
        ZRPluginMetadata::fromJSON(json(R"({"ZRPostName": "Basecamp Message", "ZRSettings": [
                   {"key": "BasecampServiceDomain", "kind": "HostName",
                    "default": "basecamphq.com", "meaning": "the Basecamp domain"},
                   {"key": "BasecampPlaceholder", "kind": "Text", "default": "",
                    "meaning": "what stands for the password"}]})"),
                                   &error);
    ASSERT_TRUE(metadata) << error.toStdString();
    EXPECT_EQ(metadata->postName, QStringLiteral("Basecamp Message"));
    ASSERT_EQ(metadata->settings.size(), 2);

    enableLogging();
    DeclaringPoster poster;
    poster.attach(host(), *metadata);
    EXPECT_EQ(poster.declaredSetting(QStringLiteral("BasecampServiceDomain")),
              QStringLiteral("basecamphq.com"));
    writeSettings({{QStringLiteral("BasecampServiceDomain"), QStringLiteral(" bc.example ")},
                   {QStringLiteral("Undeclared"), QStringLiteral("kept")}});
    EXPECT_EQ(poster.declaredSetting(QStringLiteral("BasecampServiceDomain")),
              QStringLiteral("bc.example"));
    EXPECT_EQ(poster.declaredSetting(QStringLiteral("BasecampPlaceholder")), QString());
    // A key the metadata does not declare still reads, and the log says so.
    EXPECT_EQ(poster.declaredSetting(QStringLiteral("Undeclared")), QStringLiteral("kept"));
    EXPECT_TRUE(loggedLines().join(u'\n').contains(QStringLiteral("does not declare")));
}

TEST_F(PostingPatternTest, MetadataThatTheApplicationCannotUseIsRefusedWithTheReason)
{
    const QPair<const char*, const char*> cases[] = {
        {R"({"Comment": "no post name"})", "no ZRPostName"},
        {R"({"ZRPostName": "X", "ZRSettings": {"key": "a"}})", "no list"},
        {R"({"ZRPostName": "X", "ZRSettings": [{"kind": "Text", "default": "", "meaning": "m"}]})",
         "without a key"},
        {R"({"ZRPostName": "X", "ZRSettings": [{"key": "XDomain", "kind": "HostName",
             "default": "https://x.example/", "meaning": "m"}]})",
         "no host name"},
        {R"({"ZRPostName": "X", "ZRSettings": [{"key": "XSize", "kind": "Number",
             "default": "1", "meaning": "m"}]})",
         "unknown kind"},
        {R"({"ZRPostName": "X", "ZRSettings": [{"key": "XText", "kind": "Text", "default": 1,
             "meaning": "m"}]})",
         "without a default"},
        {R"({"ZRPostName": "X", "ZRSettings": [{"key": "XText", "kind": "Text", "default": ""}]})",
         "without a meaning"},
        {R"({"ZRPostName": "X", "ZRSettings": [
             {"key": "XText", "kind": "Text", "default": "", "meaning": "m"},
             {"key": "XText", "kind": "Text", "default": "", "meaning": "m"}]})",
         "twice"},
    };
    for (const auto& [text, reason] : cases) {
        QString error;
        EXPECT_FALSE(ZRPluginMetadata::fromJSON(json(text), &error)) << text;
        EXPECT_TRUE(error.contains(QLatin1String(reason))) << error.toStdString();
    }
}

TEST_F(PostingPatternTest, SecretsInURLsAreMaskedForTheLog)
{
    const QPair<QString, QString> cases[] = {
        {QStringLiteral("https://a.example/invoices.xml?api_key=abc123"),
         QStringLiteral("https://a.example/invoices.xml?api_key=********")},
        {QStringLiteral("http://x/api.php?path_info=projects&token=t0k&format=xml"),
         QStringLiteral("http://x/api.php?path_info=projects&token=********&format=xml")},
        {QStringLiteral("http://x/service/auth?email=a%40b&password=p%3A1#top"),
         QStringLiteral("http://x/service/auth?email=a%40b&password=********#top")},
        {QStringLiteral("https://ann:pw@x.example/p?q=1"),
         QStringLiteral("https://ann:********@x.example/p?q=1")},
        {QStringLiteral("https://x.example/plain/path"),
         QStringLiteral("https://x.example/plain/path")},
    };
    for (const auto& [url, logged] : cases)
        EXPECT_EQ(ZRLogRedaction::redactedURL(url), logged);
}

TEST_F(PostingPatternTest, HoursNotesAndDatesAreFormattedAlike)
{
    EXPECT_EQ(ZRPostFormat::hoursFromSeconds(0), QStringLiteral("0.000000"));
    EXPECT_EQ(ZRPostFormat::hoursFromSeconds(1), QStringLiteral("0.000278"));
    EXPECT_EQ(ZRPostFormat::hoursFromSeconds(3599), QStringLiteral("0.999722"));
    EXPECT_EQ(ZRPostFormat::hoursFromSeconds(5400), QStringLiteral("1.500000"));
    EXPECT_EQ(
        ZRPostFormat::noteFromTemplate(QStringLiteral("%@ on %@!"), QStringLiteral("01:30:00")),
        QStringLiteral("01:30:00 on 01:30:00!"));
    EXPECT_EQ(ZRPostFormat::noteFromTemplate(QStringLiteral("no time"), QStringLiteral("x")),
              QStringLiteral("no time"));
    const QDate day(2009, 12, 15);
    EXPECT_EQ(ZRPostFormat::dateWithCalendarFormat(day, QStringLiteral("%a, %d %b %Y")),
              QStringLiteral("Tue, 15 Dec 2009"));
    EXPECT_EQ(
        ZRPostFormat::dateWithCalendarFormat(QDate(2010, 3, 5), QStringLiteral("%Y-%m-%d %%")),
        QStringLiteral("2010-03-05 %"));
}

TEST_F(PostingPatternTest, TheReviewWindowSubmitsOrCancelsThePost)
{
    for (const bool submit : {true, false}) {
        ZRReviewWindow window(QStringLiteral("Review"));
        window.notesField()->setText(QStringLiteral("before"));
        ZRIdPopUpButton* projects = window.addPopUp(QStringLiteral("Project:"),
                                                    QStringLiteral("_reviewProjectPopupButton"));
        projects->refill({{QStringLiteral("1"), QStringLiteral("One")},
                          {QStringLiteral("2"), QStringLiteral("Two")}});
        whenModalShows([submit](QWidget* modal) {
            modal->findChild<QLineEdit*>(QStringLiteral("_reviewNotesField"))
                ->setText(QStringLiteral("after"));
            modal->findChild<ZRIdPopUpButton*>()->setCurrentIndex(1);
            modal
                ->findChild<QPushButton*>(submit ? QStringLiteral("submitButton")
                                                 : QStringLiteral("cancelButton"))
                ->click();
        });
        EXPECT_EQ(window.runModal(), submit ? 1 : 0);
        EXPECT_EQ(window.notesField()->text(), QStringLiteral("after"));
        EXPECT_EQ(projects->identifierOfSelectedItem(), QStringLiteral("2"));
    }
}

TEST_F(PostingPatternTest, TheNotesPromptAnswersTheEditedNotesAndCannotCancel)
{
    whenModalShows([](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("notesField"))
            ->setText(QStringLiteral("edited %@"));
        modal->findChild<QPushButton*>(QStringLiteral("submitButton"))->click();
    });
    EXPECT_EQ(ZRNotesReviewPrompt::askForNotes(QStringLiteral("Please, review the message notes:"),
                                               ZRNotesReviewPrompt::reviewInformativeText(),
                                               QStringLiteral("notes")),
              QStringLiteral("edited %@"));

    whenModalShows([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(ZRNotesReviewPrompt::askForNotes(QStringLiteral("Please, review your post comments:"),
                                               QString(), QStringLiteral("kept")),
              QStringLiteral("kept"));
}
