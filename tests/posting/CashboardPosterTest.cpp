/*
 * Drives the plug-in against a local service double and checks what it sends, what its view shows
 * and what it saves. setup() gives the stored dictionary, storePassword() the secret that belongs
 * to its login and answerService() the canned replies, so a test calls those it needs before it
 * loads or posts. Loading asks for the projects first and then for the line items of the selected
 * one, while posting is a single request whose values all stand in the query. The fixture also
 * supplies the hooks and the status table that the shared PostFailures tests work with.
 */
#include "PostFailures.h"

#include "ZRHeartbeat.h"
#include "ZRPostingHost.h"

using namespace std::chrono_literals;

namespace {
const QString ProjectsPath = QStringLiteral("/api/projects");
// The 12 is the project id that setup() stores, so the line items arrive only when the plug-in
// asks for the selected project.
const QString LineItemsPath = QStringLiteral("/api/tasks/12");
const QString LogTimePath = QStringLiteral("/api/log_time");
// The login and password as they must look in a query: @ becomes %40, the colon %3A and the
// ampersand %26. Sent raw, the ampersand would end the password after "pa:ss".
const QString Credentials = QStringLiteral("email=ann%40orbit.example&password=pa%3Ass%26w0rd");

// The escaped ampersand in the second name shows whether the text is decoded: the pop-up has to
// read "Mobile & Tablet".
const QByteArray Projects = "<projects><project><id>11</id><name>Website</name></project>"
                            "<project><id>12</id><name>Mobile &amp; Tablet</name></project>"
                            "</projects>";
const QByteArray LineItems = "<line-items>"
                             "<line-item><id>21</id><title>Design</title></line-item>"
                             "<line-item><id>22</id><title>Code</title></line-item>"
                             "</line-items>";
} // namespace

// The Cashboard plug-in against a service double standing in for the account "orbit" of
// the login ann@orbit.example.
class CashboardPosterTest : public PosterFixture
{
protected:
    CashboardPosterTest() : PosterFixture("Cashboard", VELMORA_CASHBOARD_PLUGIN) {}
    // The view is built for each test here, so a test can fill in fields or press a refresh button
    // without loading a dictionary first.
    void SetUp() override
    {
        PosterFixture::SetUp();
        plugin->setupView();
    }
    // Project 12 and task 22 are the second entries of their lists, so a pop-up that merely stayed
    // on its first entry would not pass for a restored selection. The %@ in the title is where the
    // worked time goes when posting.
    static QVariantMap setup(const QString& title = QStringLiteral("Worked %@"),
                             bool review = false)
    {
        return {{QStringLiteral("type"), QStringLiteral("Cashboard")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("user"), QStringLiteral("ann@orbit.example")},
                {QStringLiteral("project"), QStringLiteral("12")},
                {QStringLiteral("task"), QStringLiteral("22")},
                {QStringLiteral("review"), review}};
    }
    // The secret is filed under "QVVL" directly followed by the login, with the login again as the
    // account. The address is no part of the key.
    void storePassword(const QString& password = QStringLiteral("pa:ss&w0rd"))
    {
        storeSecret(QStringLiteral("QVVLann@orbit.example"), QStringLiteral("ann@orbit.example"),
                    password);
    }
    // Registers all three replies at once. A test that passes other lists still gets a post that
    // succeeds with 201.
    void answerService(const QByteArray& projects = Projects,
                       const QByteArray& lineItems = LineItems)
    {
        service.answer(QStringLiteral("GET"), ProjectsPath, 200, projects);
        service.answer(QStringLiteral("GET"), LineItemsPath, 200, lineItems);
        service.answer(QStringLiteral("POST"), LogTimePath, 201, "<time_entry/>");
    }
    // Checks that the login is not sent a second time as an Authorization header, and that the
    // body stays empty even for the post.
    static void expectXMLHeadersOnly(const RecordedRequest& request)
    {
        EXPECT_EQ(request.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
        EXPECT_EQ(request.header(QStringLiteral("content-type")),
                  QStringLiteral("application/xml"));
        EXPECT_TRUE(request.header(QStringLiteral("authorization")).isEmpty());
        EXPECT_TRUE(request.body.isEmpty());
    }

    // What the shared post failures need.
    void readyToPost() { storePassword(); }
    void answerPostWith(int status, const QByteArray& body)
    {
        service.answer(QStringLiteral("POST"), LogTimePath, status, body);
    }
    // Pairs of a status and whether the post counts as done. The whole range from 200 to 299
    // succeeds, and 300 is the first status above it that fails.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {300, false}, {401, false}, {500, false}},
        "<answer/>"};
};
// Runs the shared typed tests with this fixture as their type, which is why it has to offer
// readyToPost(), answerPostWith() and postOutcomes under exactly these names.
INSTANTIATE_TYPED_TEST_SUITE_P(Cashboard, PostFailures, CashboardPosterTest);

// The title holds an ampersand, a colon, an equals sign and spaces. An ampersand left unescaped
// would split the notes into two parameters.
TEST_F(CashboardPosterTest, PostSendsEveryValueInTheQuery)
{
    storePassword();
    answerService();
    // 5400 seconds are 1 hour and 30 minutes, so 01:30:00 is expected both as the minutes value
    // and in place of the %@ in the notes.
    ZRHeartbeat::setCurrentTime(5400);
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D: %@ = done"))));

    // Posting fetches no list beforehand. The check has to be an ASSERT, as first() on the next
    // line needs a request to be there.
    ASSERT_EQ(paths(), QStringList{LogTimePath});
    const RecordedRequest post = service.requests().first();
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    EXPECT_EQ(post.header(QStringLiteral("host")), accountHost());
    // The at sign travels as %40, the time string's colons as %3A.
    EXPECT_EQ(post.query,
              Credentials + QStringLiteral("&project_id=12&task_id=22&minutes=01%3A30%3A00"
                                           "&notes=R%26D%3A%2001%3A30%3A00%20%3D%20done"));
    expectXMLHeadersOnly(post);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// With the review switched on, the post waits for a dialog, and the text in its field at the end
// is what gets sent.
TEST_F(CashboardPosterTest, TheReviewLetsTheUserEditTheNotesBeforeThePost)
{
    storePassword();
    answerService();
    // 61 seconds are one minute and one second, shown as 00:01:01.
    ZRHeartbeat::setCurrentTime(61);
    QString shown;
    QString message;
    // The handler has to be in place before the post, because postWithDictionary() returns only
    // once the dialog is done. It may capture the locals by reference, since it runs during that
    // call.
    whenModalShows([&](QWidget* modal) {
        auto* notes = modal->findChild<QLineEdit*>(QStringLiteral("notesField"));
        shown = notes->text();
        message = modal->windowTitle();
        // An ampersand and a colon in the edited text show that the edit is escaped just like a
        // title that was never reviewed.
        notes->setText(QStringLiteral("Edited: a & b"));
        modal->findChild<QPushButton*>(QStringLiteral("submitButton"))->click();
    });
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Worked %@"), true)));
    EXPECT_EQ(shown, QStringLiteral("Worked 00:01:01")); // plain colons in the field
    EXPECT_EQ(message, QStringLiteral("Please, review your post comments:"));
    ASSERT_EQ(requestsTo(LogTimePath).size(), 1);
    EXPECT_EQ(queryValue(requestsTo(LogTimePath).first(), QStringLiteral("notes")),
              QStringLiteral("Edited: a & b"));

    // Closing the review cannot cancel: the notes go as they stand.
    service.clearRequests();
    whenModalShows([](QWidget* modal) { modal->close(); });
    // The heartbeat still stands at 61 seconds, hence the same 00:01:01 in the notes.
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Kept %@"), true)));
    EXPECT_EQ(queryValue(requestsTo(LogTimePath).first(), QStringLiteral("notes")),
              QStringLiteral("Kept 00:01:01"));
}

// Covers the way from a stored dictionary through both requests into the view, and back into an
// equal dictionary.
TEST_F(CashboardPosterTest, LoadingFillsTheViewAndSelectsTheStoredIds)
{
    storePassword();
    answerService();
    // The checks follow directly, so both lists have to be fetched and shown by the time this call
    // returns.
    plugin->loadFromDictionary(setup(QStringLiteral("Worked %@"), true));

    // The placeholder stays as it is in the view and is filled in only for a post. Replacing it
    // here would save a fixed time into the setup.
    EXPECT_EQ(field("_notesField")->text(), QStringLiteral("Worked %@"));
    EXPECT_EQ(field("_addressField")->text(), QStringLiteral("orbit"));
    EXPECT_EQ(field("_usernameField")->text(), QStringLiteral("ann@orbit.example"));
    EXPECT_EQ(field("_passwordField")->text(), QStringLiteral("pa:ss&w0rd"));
    EXPECT_EQ(field("_passwordField")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(checkBox("_reviewButton")->isChecked());
    // titles() gives each entry as its text, an equals sign and its id, so one comparison covers
    // the order, the decoded names and the ids.
    EXPECT_EQ(titles(popUp("_projectPopupButton")),
              (QStringList{QStringLiteral("Website=11"), QStringLiteral("Mobile & Tablet=12")}));
    EXPECT_EQ(selectedId(popUp("_projectPopupButton")), QStringLiteral("12"));
    EXPECT_EQ(selectedId(popUp("_taskPopupButton")), QStringLiteral("22"));
    EXPECT_TRUE(plugin->validateDataConsistency());

    // The order matters, as the id of the selected project is part of the second path.
    EXPECT_EQ(paths(), (QStringList{ProjectsPath, LineItemsPath}));
    for (const RecordedRequest& request : service.requests()) {
        EXPECT_EQ(request.method, QStringLiteral("GET"));
        EXPECT_EQ(request.query, Credentials);
        EXPECT_EQ(request.header(QStringLiteral("host")), accountHost());
        expectXMLHeadersOnly(request);
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
    // Comparing whole maps also catches a key too many and an id or the review flag saved as
    // another value.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(),
              setup(QStringLiteral("Worked %@"), true));
}

// The reader has to accept element names joined by a dash or by an underscore, and elements that
// stand in a default namespace.
TEST_F(CashboardPosterTest, ListsReadInTheDocumentedTheRecordedAndTheNamespacedForm)
{
    storePassword();
    // The second pair keeps the plain projects, so that only the underscores in the line items
    // differ from the first pair.
    const QPair<QByteArray, QByteArray> forms[] = {
        {Projects, LineItems},
        {Projects, "<line_items type=\"array\"><line_item><id>21</id><title>Design</title>"
                   "</line_item><line_item><id>22</id><title>Code</title></line_item>"
                   "</line_items>"},
        {"<projects xmlns=\"http://cashboard.example/api\"><project><id>11</id>"
         "<name>Website</name></project><project><id>12</id><name>Mobile &amp; Tablet</name>"
         "</project></projects>",
         "<line-items xmlns=\"http://cashboard.example/api\"><line-item><id>21</id>"
         "<title>Design</title></line-item><line-item><id>22</id><title>Code</title>"
         "</line-item></line-items>"},
    };
    // One plug-in loads all three forms in turn. The counts stay at 2 only if a load replaces the
    // entries of the one before; appending would give 2, 4 and 6.
    for (const auto& [projects, lineItems] : forms) {
        answerService(projects, lineItems);
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp("_projectPopupButton")->count(), 2) << projects.constData();
        EXPECT_EQ(titles(popUp("_taskPopupButton")),
                  (QStringList{QStringLiteral("Design=21"), QStringLiteral("Code=22")}))
            << lineItems.constData();
    }
}

TEST_F(CashboardPosterTest, WithoutAProjectNoLineItemsAreAskedFor)
{
    storePassword();
    // The double would still answer for the line items, so a request sent without a selected
    // project would show up in paths().
    answerService("<projects/>");
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(paths(), QStringList{ProjectsPath});
    EXPECT_EQ(popUp("_taskPopupButton")->count(), 0);
    EXPECT_TRUE(alerts.shown.isEmpty());
    EXPECT_FALSE(plugin->validateDataConsistency());
    // Saving with nothing selected still writes every key.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    // A missing key would come back as an invalid QVariant and not as an empty string, so this
    // tells an empty id from an absent one.
    EXPECT_EQ(saved.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(saved.value(QStringLiteral("task")), QString(""));
    EXPECT_EQ(saved.size(), 7);
}

// An alert depends on whether any data came back, not on whether it was usable. Error pages and
// garbage leave the list empty without a word, while an empty body or a time-out is reported.
TEST_F(CashboardPosterTest, OnlyAListWithoutAnyAnswerAlerts)
{
    storePassword();
    struct Case
    {
        int status;
        QByteArray body;
        bool hangs;
        bool alerts;
    };
    const Case cases[] = {
        {500, "<html><body>Internal error</body></html>", false, false},
        {401, "<error>Access denied</error>", false, false},
        {200, "garbage <<< &", false, false},
        {200, "", false, true},
        {200, Projects, true, true},
    };
    for (const Case& c : cases) {
        // Alerts add up over the passes, so the count of 0 or 1 below needs an empty list to start
        // from.
        alerts.shown.clear();
        // A hanging case waits 5 seconds against a cap of 0.3, so it runs into the time-out
        // although its status and body are good. Both values are set on every pass, so no case
        // inherits those of the one before.
        service.delayAnswers(c.hangs ? 5000ms : 0ms);
        ZRURLConnection::setTimeoutCap(c.hangs ? 0.3 : 2.0);
        service.answer(QStringLiteral("GET"), ProjectsPath, c.status, c.body);
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp("_projectPopupButton")->count(), 0) << c.body.constData();
        // Has to stop the test on a mismatch, because first() below relies on the one alert.
        ASSERT_EQ(alerts.shown.size(), c.alerts ? 1 : 0) << c.body.constData();
        if (c.alerts) {
            EXPECT_EQ(alerts.shown.first().messageText,
                      QStringLiteral("Velmora wasn't able to retrieve the project list."));
            EXPECT_EQ(alerts.shown.first().informativeText,
                      QStringLiteral("Check your Internet connection and try again."));
            EXPECT_EQ(alerts.shown.first().defaultButton, QStringLiteral("OK"));
        }
    }
}

// No password is stored for bob, so the one in the query can only come from the field.
TEST_F(CashboardPosterTest, ATypedPasswordServesTheNextRefreshBeforeSaving)
{
    answerService();
    field("_addressField")->setText(QStringLiteral("orbit"));
    field("_usernameField")->setText(QStringLiteral("bob@orbit.example"));
    field("_passwordField")->setText(QStringLiteral("typed"));
    clickRefresh("_projectPopupButton");
    // Refreshing the projects sends one request and does not fetch the line items along with it.
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().query,
              QStringLiteral("email=bob%40orbit.example&password=typed"));
    EXPECT_EQ(popUp("_projectPopupButton")->count(), 2);
    // Only saving may write the password; a refresh uses what was typed and leaves the keyring
    // alone.
    EXPECT_EQ(keyring.writeCount(), 0);
}

// The password goes to the keyring while the dictionary is built, and clearing the view afterwards
// empties every control.
TEST_F(CashboardPosterTest, SavingKeepsThePasswordUnderTheLoginAlone)
{
    storePassword();
    answerService();
    plugin->loadFromDictionary(setup());
    field("_passwordField")->setText(QStringLiteral("changed"));
    // Called for its side effect of storing the typed password; the returned dictionary holds
    // none.
    plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(
        keychainItem(QStringLiteral("QVVLann@orbit.example"), QStringLiteral("ann@orbit.example"))
            .password,
        QStringLiteral("changed"));

    // setup() loads the review as off, so the box is ticked first to give clearView() something to
    // undo.
    checkBox("_reviewButton")->setChecked(true);
    plugin->clearView();
    EXPECT_FALSE(checkBox("_reviewButton")->isChecked());
    for (const char* name : {"_notesField", "_addressField", "_usernameField", "_passwordField"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    EXPECT_EQ(popUp("_projectPopupButton")->count(), 0);
    EXPECT_EQ(popUp("_taskPopupButton")->count(), 0);
}

TEST_F(CashboardPosterTest, ValidationNeedsEveryFieldAndBothSelections)
{
    storePassword();
    answerService();
    for (const char* name : {"_notesField", "_addressField", "_usernameField", "_passwordField"}) {
        // Loading again restores what the previous pass emptied, so exactly one value is missing
        // at each check. The ASSERT proves the starting point valid.
        plugin->loadFromDictionary(setup());
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    for (const char* name : {"_projectPopupButton", "_taskPopupButton"}) {
        plugin->loadFromDictionary(setup());
        // Without entries a pop-up has no selection, which has to count as missing just like an
        // empty field.
        popUp(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
}

TEST_F(CashboardPosterTest, ThePasswordInTheQueryNeverReachesTheLog)
{
    enableLogging();
    // None of these characters is changed by percent-encoding, so a search for the plain text
    // would also find the password inside a logged query.
    const QString password = QStringLiteral("Secret-Pa55word");
    storePassword(password);
    answerService();
    plugin->loadFromDictionary(setup());
    ZRHeartbeat::setCurrentTime(60);
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    // A refused post follows the successful one, so that what is logged on a failure is searched
    // as well.
    service.answer(QStringLiteral("POST"), LogTimePath, 500, "failed");
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    // Even a line that quoted a request URL whole would not show it.
    host().log("a careless line: https://orbit.cashboardapp.com/api/projects?password=%@",
               password);

    const QString log = loggedLines().join(u'\n');
    // The careless line must have reached the log, or the missing password below would prove
    // nothing.
    EXPECT_TRUE(log.contains(QStringLiteral("a careless line"))) << log.toStdString();
    EXPECT_FALSE(log.contains(password)) << log.toStdString();
    // Looks for the beginning too, so a log that merely cut the password short fails as well.
    EXPECT_FALSE(log.contains(QStringLiteral("Secret-Pa55"))) << log.toStdString();
}

TEST_F(CashboardPosterTest, ReadsTheRecordedServiceLists)
{
    for (const char* sample : {"Cashboard/projects.xml", "Cashboard/line_items.xml"}) {
        // Checked before anything else, as GTEST_SKIP() leaves the test at once when a sample is
        // missing.
        if (recordedSample(QString::fromLatin1(sample)).isEmpty())
            GTEST_SKIP() << missingSample(QString::fromLatin1(sample));
    }
    storePassword();
    service.answerWithFixture(QStringLiteral("GET"), ProjectsPath,
                              QStringLiteral("Cashboard/projects.xml"));
    plugin->loadFromDictionary(setup());
    ASSERT_GE(popUp("_projectPopupButton")->count(), 2);
    EXPECT_EQ(titles(popUp("_projectPopupButton")).first(),
              QStringLiteral("Internal Estimate=107689257"));

    // The path ends in the id of the first recorded project, the one selected next.
    service.answerWithFixture(QStringLiteral("GET"), QStringLiteral("/api/tasks/107689257"),
                              QStringLiteral("Cashboard/line_items.xml"));
    // The refresh takes the project id from the current selection, so this has to come before the
    // click.
    popUp("_projectPopupButton")->setCurrentIndex(0);
    clickRefresh("_taskPopupButton");
    ASSERT_GE(popUp("_taskPopupButton")->count(), 2);
    EXPECT_EQ(titles(popUp("_taskPopupButton")).first(),
              QStringLiteral("Competition Research=5568311"));
}
