/*
 * Drives the Tick plug-in against a local service double and checks the requests it sends, the
 * widgets it fills, and what it saves to the setup dictionary and the keychain. The tests store a
 * password and script the double's answers, then load, post or save through the plug-in, and last
 * read back the recorded requests, pop-ups and alerts. The setup dictionary, the canned lists and
 * the expected queries agree on project 12 and task 22, so a change to one needs a change to the
 * others. The fixture also serves the shared PostFailures suite, which runs its own tests on it.
 */
#include "PostFailures.h"

#include "ZRHeartbeat.h"
#include "ZRPostingHost.h"

#include <QDate>

using namespace std::chrono_literals;

namespace {
const QString ProjectsPath = QStringLiteral("/api/projects");
const QString TasksPath = QStringLiteral("/api/tasks");
const QString EntryPath = QStringLiteral("/api/create_entry");
// The default login and password as they must appear in a query: p+ss#w0rd becomes p%2Bss%23w0rd
// and the @ becomes %40. Left bare, the + could be read as a space and the # would start the
// fragment and cut the query short.
const QString Credentials = QStringLiteral("email=ann%40orbit.example&password=p%2Bss%23w0rd");

// The stored id 12 is the second entry, so a test can tell a restored selection from a pop-up that
// merely shows its first item. The &amp; must come out decoded, as "Mobile & Tablet".
const QByteArray Projects = "<projects type=\"array\">"
                            "<project><id>11</id><name>Website</name></project>"
                            "<project><id>12</id><name>Mobile &amp; Tablet</name></project>"
                            "</projects>";
// The stored task 22 is second here too, for the same reason as project 12 above.
const QByteArray Tasks = "<tasks><task><id>21</id><name>Design</name></task>"
                         "<task><id>22</id><name>Code</name></task></tasks>";
} // namespace

// The Tick plug-in against a service double standing in for the account "orbit" of the
// login ann@orbit.example.
class TickPosterTest : public PosterFixture
{
protected:
    TickPosterTest() : PosterFixture("Tick", VELMORA_TICK_PLUGIN) {}
    void SetUp() override
    {
        PosterFixture::SetUp();
        plugin->setupView();
    }
    static QVariantMap setup(const QString& title = QStringLiteral("Worked %@"),
                             bool review = false)
    {
        // Loading and then saving must give back exactly this map, so the value types count: ids
        // are strings and "review" is a bool. There is no password key, because the password lives
        // in the keychain. A "%@" in the title stands for the clock's time and is filled when
        // posting.
        return {{QStringLiteral("type"), QStringLiteral("Tick")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("user"), QStringLiteral("ann@orbit.example")},
                {QStringLiteral("project"), QStringLiteral("12")},
                {QStringLiteral("task"), QStringLiteral("22")},
                {QStringLiteral("review"), review}};
    }
    // The account's whole host name is part of the item's name.
    QString itemName(const QString& login = QStringLiteral("ann@orbit.example")) const
    {
        return QStringLiteral("QVVL") + login + QStringLiteral("@orbit.") + service.domain();
    }
    void storePassword(const QString& password = QStringLiteral("p+ss#w0rd"))
    {
        // The secret is stored as plain text, not in the percent-encoded form of Credentials; the
        // encoding is the plug-in's work when it builds the query.
        storeSecret(itemName(), QStringLiteral("ann@orbit.example"), password);
    }
    void answerService(const QByteArray& projects = Projects, const QByteArray& tasks = Tasks)
    {
        // Answers are keyed by method and path without the query, so one answer serves whatever
        // credentials or ids the plug-in adds. A later answer for the same pair takes the place of
        // the earlier one, which the failure tests use to turn a good service into a bad one.
        service.answer(QStringLiteral("GET"), ProjectsPath, 200, projects);
        service.answer(QStringLiteral("GET"), TasksPath, 200, tasks);
        service.answer(QStringLiteral("POST"), EntryPath, 200, "<entry/>");
    }

    // What the shared post failures need.
    void readyToPost() { storePassword(); }
    void answerPostWith(int status, const QByteArray& body)
    {
        service.answer(QStringLiteral("POST"), EntryPath, status, body);
    }
    // Pairs a response status with whether the post counts as a success. For Tick just 200 does:
    // 201 and 204 are failures here, although they lie in the 2xx range that the Unfuddle fixture
    // accepts.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, false}, {204, false}, {302, false}, {401, false}, {500, false}},
        "<entry/>"};
};
// The typed suite takes the fixture as its type parameter and reaches it by member name, so
// readyToPost, answerPostWith and postOutcomes must keep the same names and shapes as in
// UnfuddlePosterTest.
INSTANTIATE_TYPED_TEST_SUITE_P(Tick, PostFailures, TickPosterTest);

// Compares the whole query as one string, which pins the order of the parameters and their
// encoding as well as their values. With the clock at 5400 seconds the hours are 5400 / 3600 =
// 1.500000 and the placeholder becomes 01:30:00.
TEST_F(TickPosterTest, PostSendsEveryValueInTheQueryAndNoBody)
{
    storePassword();
    answerService();
    ZRHeartbeat::setCurrentTime(5400);
    // The plug-in reads the day itself while posting. Taking the date on both sides and accepting
    // either keeps the test from failing when midnight passes in between.
    const QDate before = QDate::currentDate();
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("A&B = C+D #1 %@"))));
    const QDate after = QDate::currentDate();

    // Posting must not fetch the lists first, so the entry is the sole request. The assertion also
    // guards the call to first() below, which needs a non-empty list.
    ASSERT_EQ(paths(), QStringList{EntryPath});
    const RecordedRequest post = service.requests().first();
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    EXPECT_EQ(post.header(QStringLiteral("host")), accountHost());
    // Builds the query expected for one day. The project id is not part of it; the task id alone
    // says where the time goes. The title "A&B = C+D #1 %@" has its placeholder filled first and
    // is encoded afterwards, so spaces become %20 rather than + and the colons of the time become
    // %3A.
    const auto query = [](const QDate& day) {
        return Credentials + QStringLiteral("&task_id=22&hours=1.500000&date=") +
               day.toString(Qt::ISODate) +
               QStringLiteral("&notes=A%26B%20%3D%20C%2BD%20%231%2001%3A30%3A00");
    };
    EXPECT_TRUE(post.query == query(before) || post.query == query(after))
        << post.query.toStdString();
    EXPECT_TRUE(post.body.isEmpty());
    // Tick gets its credentials in the query, so a Basic authorization header would be a second
    // copy of them.
    EXPECT_TRUE(post.header(QStringLiteral("authorization")).isEmpty());
    // No header of the plug-in's own (the transport's defaults only).
    EXPECT_NE(post.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
    EXPECT_NE(post.header(QStringLiteral("content-type")), QStringLiteral("application/xml"));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(TickPosterTest, PostsTheClocksSecondsAsHours)
{
    storePassword();
    answerService();
    // Six decimals, rounded: 1 / 3600 = 0.00027777… gives 0.000278 and 3599 / 3600 = 0.99972222…
    // gives 0.999722. The 360000 seconds show that the hours run on past a day, to 100, instead of
    // wrapping at 24.
    const QPair<quint64, QString> cases[] = {{0, QStringLiteral("0.000000")},
                                             {1, QStringLiteral("0.000278")},
                                             {3599, QStringLiteral("0.999722")},
                                             {360000, QStringLiteral("100.000000")}};
    for (const auto& [seconds, hours] : cases) {
        ZRHeartbeat::setCurrentTime(seconds);
        // Without this the requests of earlier rounds would still be counted, and the check for
        // exactly one post would fail from the second round on.
        service.clearRequests();
        EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("no placeholder"))));
        ASSERT_EQ(requestsTo(EntryPath).size(), 1);
        EXPECT_EQ(queryValue(requestsTo(EntryPath).first(), QStringLiteral("hours")), hours);
        EXPECT_EQ(queryValue(requestsTo(EntryPath).first(), QStringLiteral("notes")),
                  QStringLiteral("no placeholder"));
    }
}

// The placeholder is filled twice: once in the title before the window opens, so the user sees
// "Worked 00:01:01", and once more in whatever text the user leaves there. The clock stands at 61
// seconds, which reads 00:01:01 both times.
TEST_F(TickPosterTest, TheReviewEditsTheNotesAndAPlaceholderTypedThereIsFilled)
{
    storePassword();
    answerService();
    ZRHeartbeat::setCurrentTime(61);
    QString shown;
    QString informative;
    // The handler has to be in place before the post, because postWithDictionary does not return
    // until the review window is done. It may capture the locals by reference since it runs inside
    // that call.
    whenModalShows([&](QWidget* modal) {
        auto* notes = modal->findChild<QLineEdit*>(QStringLiteral("notesField"));
        shown = notes->text();
        // Joining the label texts with a bar lets one comparison check the wording, the order and
        // the number of labels.
        for (QLabel* label : modal->findChildren<QLabel*>())
            informative += label->text() + u'|';
        notes->setText(QStringLiteral("Reviewed %@ & done"));
        modal->findChild<QPushButton*>(QStringLiteral("submitButton"))->click();
    });
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Worked %@"), true)));
    EXPECT_EQ(shown, QStringLiteral("Worked 00:01:01"));
    EXPECT_EQ(informative,
              QStringLiteral("Please, review the message notes:|You can use a '%@' placeholder "
                             "to be replaced with current time.|"));
    // queryValue gives the decoded text. Had the & been sent bare, the notes would end at
    // "Reviewed 00:01:01 ".
    EXPECT_EQ(queryValue(requestsTo(EntryPath).first(), QStringLiteral("notes")),
              QStringLiteral("Reviewed 00:01:01 & done"));

    // The review cannot cancel: closing it posts the notes as they stand.
    service.clearRequests();
    whenModalShows([](QWidget* modal) { modal->close(); });
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Kept %@"), true)));
    EXPECT_EQ(queryValue(requestsTo(EntryPath).first(), QStringLiteral("notes")),
              QStringLiteral("Kept 00:01:01"));
}

// Loading works in steps: the text fields come from the dictionary, the password from the
// keychain, then the projects are fetched and the stored one selected, and last the tasks of that
// project are fetched and the stored task selected.
TEST_F(TickPosterTest, LoadingFillsTheViewAndSelectsTheStoredIds)
{
    storePassword();
    answerService();
    plugin->loadFromDictionary(setup(QStringLiteral("Worked %@"), true));

    EXPECT_EQ(field("_postTitleField")->text(), QStringLiteral("Worked %@"));
    EXPECT_EQ(field("_postAddressField")->text(), QStringLiteral("orbit"));
    EXPECT_EQ(field("_postUsernameField")->text(), QStringLiteral("ann@orbit.example"));
    EXPECT_EQ(field("_postPasswordField")->text(), QStringLiteral("p+ss#w0rd"));
    EXPECT_EQ(field("_postPasswordField")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(checkBox("_reviewBeforePosting")->isChecked());
    // titles gives each entry as title=id, so this checks the visible text and the id behind it
    // together.
    EXPECT_EQ(titles(popUp("_projectsPopupButton")),
              (QStringList{QStringLiteral("Website=11"), QStringLiteral("Mobile & Tablet=12")}));
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("12"));
    EXPECT_EQ(titles(popUp("_tasksPopupButton")),
              (QStringList{QStringLiteral("Design=21"), QStringLiteral("Code=22")}));
    EXPECT_EQ(selectedId(popUp("_tasksPopupButton")), QStringLiteral("22"));
    EXPECT_TRUE(plugin->validateDataConsistency());

    // The order is fixed, since the task request carries the id of the selected project.
    ASSERT_EQ(paths(), (QStringList{ProjectsPath, TasksPath}));
    EXPECT_EQ(service.requests().at(0).query, Credentials);
    EXPECT_EQ(service.requests().at(1).query, QStringLiteral("project_id=12&") + Credentials);
    for (const RecordedRequest& request : service.requests()) {
        EXPECT_EQ(request.method, QStringLiteral("GET"));
        EXPECT_EQ(request.header(QStringLiteral("host")), accountHost());
        EXPECT_TRUE(request.header(QStringLiteral("authorization")).isEmpty());
        EXPECT_TRUE(request.body.isEmpty());
    }
    // An untouched view must save what it was loaded from. As the whole map is compared, this also
    // shows that the password is not written into it.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(),
              setup(QStringLiteral("Worked %@"), true));
}

// In XPath an unprefixed name matches only elements in no namespace, so a default namespace on the
// root would leave a plain query with no hits. The form without a namespace is covered by the
// other loading tests; here both roots carry one.
TEST_F(TickPosterTest, ListsReadWithOrWithoutADefaultNamespace)
{
    storePassword();
    answerService("<projects xmlns=\"http://tickspot.example/api\"><project><id>12</id>"
                  "<name>Mobile</name></project></projects>",
                  "<tasks xmlns=\"http://tickspot.example/api\"><task><id>21</id>"
                  "<name>Design</name></task></tasks>");
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(titles(popUp("_projectsPopupButton")), QStringList{QStringLiteral("Mobile=12")});
    // The stored task is gone: the first one stays selected and is what saving keeps.
    EXPECT_EQ(titles(popUp("_tasksPopupButton")), QStringList{QStringLiteral("Design=21")});
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup().value(QStringLiteral("task")),
              QStringLiteral("21"));
}

// Whatever goes wrong with the project list, the result is the same: empty pop-ups, one request, a
// view that does not validate, and no alert. The Unfuddle plug-in differs here and does alert.
TEST_F(TickPosterTest, ListsThatCannotBeFetchedStayEmptyWithoutAWord)
{
    storePassword();
    struct Case
    {
        int status;
        QByteArray body;
        bool hangs;
    };
    // The fourth body stops right after "<project><id>11", as indexOf finds the first closing id
    // tag. The last case has a perfectly good body and fails by time alone: the answer takes 5
    // seconds while the cap is 0.3.
    const Case cases[] = {{500, "<html>Internal error</html>", false},
                          {401, "The user information provided is not valid.", false},
                          {200, "garbage <<< &", false},
                          // cut inside the first project's id
                          {200, Projects.left(Projects.indexOf("</id>")), false},
                          {200, "", false},
                          {200, Projects, true}};
    for (const Case& c : cases) {
        service.clearRequests();
        // Delay and cap are set in every round, so no case inherits the slow answer or the short
        // cap of another.
        service.delayAnswers(c.hangs ? 5000ms : 0ms);
        ZRURLConnection::setTimeoutCap(c.hangs ? 0.3 : 2.0);
        service.answer(QStringLiteral("GET"), ProjectsPath, c.status, c.body);
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0) << c.body.constData();
        // Without a project no task list is asked for.
        EXPECT_EQ(paths(), QStringList{ProjectsPath}) << c.body.constData();
        EXPECT_EQ(popUp("_tasksPopupButton")->count(), 0);
        EXPECT_FALSE(plugin->validateDataConsistency());
    }
    // The alerts are not cleared between the rounds, so this one check covers all the cases.
    EXPECT_TRUE(alerts.shown.isEmpty());

    // Saving with nothing selected still writes every key, "review" too.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(saved.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(saved.value(QStringLiteral("task")), QString(""));
    EXPECT_EQ(saved.value(QStringLiteral("review")), QVariant(false));
    // The size settles that the empty project and task above are keys really present in the map
    // and not just lookups that found nothing.
    EXPECT_EQ(saved.size(), 7);
}

// Follows the keychain item through saving. Its name is built from the login and address fields as
// they stand at that moment, so editing the login makes a new item and leaves the old one where it
// was.
TEST_F(TickPosterTest, ThePasswordLivesUnderTheLoginAndTheAccountsHost)
{
    storePassword();
    answerService();
    plugin->loadFromDictionary(setup());
    field("_postPasswordField")->setText(QStringLiteral("changed"));
    // Called for its side effect, with the result dropped: besides building the dictionary it
    // writes the password field to the keychain.
    plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(keychainItem(itemName(), QStringLiteral("ann@orbit.example")).password,
              QStringLiteral("changed"));

    field("_postUsernameField")->setText(QStringLiteral("bob@orbit.example"));
    plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(keychainItem(itemName(QStringLiteral("bob@orbit.example")),
                           QStringLiteral("bob@orbit.example"))
                  .password,
              QStringLiteral("changed"));
    EXPECT_EQ(keychainItem(itemName(), QStringLiteral("ann@orbit.example")).status,
              velmora::Keychain::Status::Ok);

    // Ticked first so that the check after clearView proves a change. A cleared Tick view has the
    // review off, while a cleared Unfuddle view has it on.
    checkBox("_reviewBeforePosting")->setChecked(true);
    plugin->clearView();
    EXPECT_FALSE(checkBox("_reviewBeforePosting")->isChecked());
    for (const char* name :
         {"_postTitleField", "_postAddressField", "_postUsernameField", "_postPasswordField"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
}

TEST_F(TickPosterTest, ValidationNeedsEveryFieldAndBothSelections)
{
    storePassword();
    answerService();
    for (const char* name :
         {"_postTitleField", "_postAddressField", "_postPasswordField", "_postUsernameField"}) {
        // Reloading refills what the round before emptied. The assertion then shows that the
        // complete view is valid, so the failure below can come only from the one field that was
        // cleared.
        plugin->loadFromDictionary(setup());
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    for (const char* name : {"_projectsPopupButton", "_tasksPopupButton"}) {
        plugin->loadFromDictionary(setup());
        popUp(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
}

// The stored and the typed password differ, so the log can be searched for each. Loading, a
// refresh, a successful post and a failed one all run before the log is read.
TEST_F(TickPosterTest, NothingIsLoggedAndThePasswordNeverReachesTheLog)
{
    enableLogging();
    const QString password = QStringLiteral("Secret-Pa55word");
    storePassword(password);
    answerService();
    plugin->loadFromDictionary(setup());
    field("_postPasswordField")->setText(QStringLiteral("Typed-Pa55word"));
    clickRefresh("_tasksPopupButton");
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    service.answer(QStringLiteral("POST"), EntryPath, 500, "failed");
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    // Passes both passwords to the host's log on purpose of the check below: the line must appear,
    // which proves that logging is on and that the missing plug-in name means something, yet
    // neither password may be readable in it.
    host().log("a careless line: /api/create_entry?password=%@ and %@", password,
               QStringLiteral("Typed-Pa55word"));

    const QString log = loggedLines().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("a careless line"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("ZRTickPoster"))) << log.toStdString();
    for (const QString& secret : {password, QStringLiteral("Typed-Pa55word")})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in\n" << log.toStdString();
}

TEST_F(TickPosterTest, ReadsTheRecordedServiceAnswers)
{
    // The recorded samples may be absent from a checkout, in which case the test is skipped rather
    // than failed. All three are looked up before anything is loaded.
    for (const char* sample : {"Tick/projects.xml", "Tick/tasks.xml", "Tick/not_auth_401.txt"}) {
        if (recordedSample(QString::fromLatin1(sample)).isEmpty())
            GTEST_SKIP() << missingSample(QString::fromLatin1(sample));
    }
    storePassword();
    service.answerWithFixture(QStringLiteral("GET"), ProjectsPath,
                              QStringLiteral("Tick/projects.xml"));
    service.answerWithFixture(QStringLiteral("GET"), TasksPath, QStringLiteral("Tick/tasks.xml"));
    plugin->loadFromDictionary(setup());
    // A project's own tasks nested in the list are not projects.
    EXPECT_EQ(titles(popUp("_projectsPopupButton")).first(),
              QStringLiteral("TestClient-TestProject=408314"));
    EXPECT_EQ(titles(popUp("_tasksPopupButton")),
              (QStringList{QStringLiteral("TestClient-TestProject-TestTask1=2162941"),
                           QStringLiteral("TestClient-TestProject-TestTask2=2162942"),
                           QStringLiteral("TestClient-TestProject-TestTask3=2162943")}));

    // The pop-up is full from the first load, so the zero count below shows that a refused reload
    // also removes the old entries.
    service.answerWithFixture(QStringLiteral("GET"), ProjectsPath,
                              QStringLiteral("Tick/not_auth_401.txt"), 401);
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    EXPECT_TRUE(alerts.shown.isEmpty());
}
