/*
 * Drives the FreeAgent plug-in against a service double. A post takes two requests: a lookup of
 * the user id by login e-mail, then one timeslip that carries it; a failed lookup leaves the id
 * empty but does not stop the post. Loading a setup asks for the projects and then for the tasks
 * of the selected one, so without a project no task request follows. Tests store a password under
 * the login, set answers by method and path, run the plug-in and inspect requests, widgets, alerts
 * or log. Helpers that expect a single timeslip need the recorded requests cleared between posts.
 */
#include "PlatformServices.h"
#include "PostFailures.h"

#include "QVFreeAgentService.h"

#include "ZRHeartbeat.h"

#include <QRegularExpression>
#include <QTimeZone>

using namespace std::chrono_literals;

namespace {
const QByteArray Users = "<users>"
                         "<user><id>5</id><email>Ann@Example.com</email></user>"
                         "<user><first-name>No id</first-name><email>x@example.com</email></user>"
                         "<user><id>6</id><email>ann@example.com</email></user>"
                         "</users>";
// The stored setup names project 2, the second entry, while the first one is what a new task falls
// back to when nothing is selected.
const QByteArray Projects = "<projects>"
                            "<project><id>1</id><name>Website</name></project>"
                            "<project><id>2</id><name>Mobile &amp; Tablet</name></project>"
                            "</projects>";
// "New Task" is listed from the start because the canned list does not change after a task is
// posted; the refresh that follows must still find the new task in it.
const QByteArray Tasks = "<tasks><task><id>10</id><name>Design</name></task>"
                         "<task><id>20</id><name>Programming</name></task>"
                         "<task><id>30</id><name>New Task</name></task></tasks>";
// Ends without a line break, as the documents sent have their root element directly behind the
// declaration.
const QByteArray Declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Answers every alert with its default button, typing a text into its accessory field.
class TypingAlertService : public velmora::AlertService
{
public:
    velmora::AlertAnswer run(const velmora::Alert& alert) override
    {
        shown.append(alert);
        // The cast gives null when there is no accessory view or when it is another kind of
        // widget, so such alerts are recorded and answered without typing.
        if (auto* field = qobject_cast<QLineEdit*>(alert.accessoryView))
            field->setText(typed);
        // A default-constructed answer stands for the default button.
        return {};
    }
    QString typed;
    QList<velmora::Alert> shown;
};
} // namespace

// The FreeAgent plug-in against a service double standing in for the account "acme" of
// the login "ann@example.com".
class FreeAgentPosterTest : public PosterFixture
{
protected:
    FreeAgentPosterTest() : PosterFixture("FreeAgent", VELMORA_FREEAGENT_PLUGIN) {}

    // The review is off unless asked for, so an ordinary post runs through without a dialog that
    // someone would have to close. Project and task are both the second entry of their lists, so a
    // selection left on the first item shows up.
    static QVariantMap setup(const QString& title = QStringLiteral("Work: %@ h"),
                             bool review = false)
    {
        return {{QStringLiteral("type"), QStringLiteral("FreeAgent")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("acme")},
                {QStringLiteral("user"), QStringLiteral("ann@example.com")},
                {QStringLiteral("project"), QStringLiteral("2")},
                {QStringLiteral("task"), QStringLiteral("20")},
                {QStringLiteral("review"), review}};
    }
    // The item is named after the login e-mail, not the account "acme". A test that posts under
    // another login has to store a password for that login.
    void storePassword(const QString& password = QStringLiteral("acme-pa55"))
    {
        storeSecret(QStringLiteral("QVVLFreeAgentann@example.com"),
                    QStringLiteral("ann@example.com"), password);
    }
    // The tasks are answered for project 2 alone. A test that ends up on another project must set
    // up that path itself.
    void answerLists(const QByteArray& projects = Projects, const QByteArray& tasks = Tasks)
    {
        service.answer(QStringLiteral("GET"), QStringLiteral("/projects/"), 200, projects);
        service.answer(QStringLiteral("GET"), QStringLiteral("/projects/2/tasks"), 200, tasks);
    }
    // Sets the answers to both requests of a post. Calling it also puts the user list back to the
    // default, so a special user answer has to be set after it or passed in.
    void answerPost(int status = 201, const QByteArray& body = "<timeslip/>",
                    const QByteArray& users = Users)
    {
        service.answer(QStringLiteral("GET"), QStringLiteral("/company/users/"), 200, users);
        service.answer(QStringLiteral("POST"), QStringLiteral("/timeslips"), status, body);
    }
    // Returns the raw text of the first match, with entities left as they are: "&amp;" is not
    // turned into "&". Attributes are skipped, so the typed hours element yields "1.50". A missing
    // element and an empty one both give an empty string.
    static QString element(const QByteArray& document, const QString& name)
    {
        const QRegularExpression pattern(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(name));
        return pattern.match(QString::fromUtf8(document)).captured(1);
    }
    QByteArray sentTimeslip() const
    {
        // More than one timeslip gives an empty body, just as none does, so a post sent twice
        // makes the checks fail instead of passing on the last one.
        const QList<RecordedRequest> posts = requestsTo(QStringLiteral("/timeslips"));
        return posts.size() == 1 ? posts.first().body : QByteArray();
    }

    // What the shared post failures need.
    void readyToPost()
    {
        storePassword();
        answerPost();
    }
    void answerPostWith(int status, const QByteArray& body)
    {
        // Replaces the timeslip answer and leaves the user lookup as readyToPost() set it.
        service.answer(QStringLiteral("POST"), QStringLiteral("/timeslips"), status, body);
    }
    // 299 and 300 mark the edge: the last status that counts as success and the first that does
    // not.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {300, false}, {401, false}, {500, false}},
        "<timeslip/>"};
};
// The shared tests use this class as their type parameter and reach its members by name, so these
// have to keep their names.
INSTANTIATE_TYPED_TEST_SUITE_P(FreeAgent, PostFailures, FreeAgentPosterTest);

TEST_F(FreeAgentPosterTest, PostLooksUpTheUserThenSendsOneTimeslip)
{
    storePassword();
    answerPost();
    ZRHeartbeat::setCurrentTime(5400);
    // The time is taken before and after the post, because the second may change while it runs;
    // the timeslip may carry either one.
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Work: %@ h & <more>"))));
    const QDateTime after = QDateTime::currentDateTime();

    const QList<RecordedRequest> requests = service.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).method, QStringLiteral("GET"));
    EXPECT_EQ(requests.at(0).target, QStringLiteral("/company/users/"));
    EXPECT_EQ(requests.at(1).method, QStringLiteral("POST"));
    EXPECT_EQ(requests.at(1).target, QStringLiteral("/timeslips"));
    // The lookup and the timeslip must carry the same headers. Even the GET states a content type,
    // and both log in with the e-mail and password of the setup.
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(request.header(QStringLiteral("host")), accountHost(QStringLiteral("acme")));
        EXPECT_EQ(request.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
        EXPECT_EQ(request.header(QStringLiteral("content-type")),
                  QStringLiteral("application/xml"));
        EXPECT_EQ(request.header(QStringLiteral("authorization")),
                  basic(QStringLiteral("ann@example.com:acme-pa55")));
    }
    const QByteArray body = requests.at(1).body;
    // The date varies from run to run, so it is checked by itself first and then put into the
    // expected document, which can be compared byte for byte.
    const QString datedOn = element(body, QStringLiteral("dated-on"));
    EXPECT_TRUE(datedOn == QVFreeAgentService::datedOn(before) ||
                datedOn == QVFreeAgentService::datedOn(after))
        << datedOn.toStdString();
    // 5400 seconds divided by 3600 give 1.50, used both as the hours and in place of the
    // placeholder. The comment is escaped as a whole, and user 6 is the one whose e-mail matches
    // exactly.
    EXPECT_EQ(body, Declaration + "<timeslip><user-id>6</user-id><dated-on>" + datedOn.toUtf8() +
                        "</dated-on><project-id type=\"integer\">2</project-id>"
                        "<task-id>20</task-id><hours type=\"float\">1.50</hours>"
                        "<comment>Work: 1.50 h &amp; &lt;more&gt;</comment></timeslip>");
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// The hours are rounded, not cut: 17 seconds are 0.0047 hours and give 0.00, while 59 seconds are
// 0.0164 and give 0.02. A hundred hours keep the plain form 100.00.
TEST_F(FreeAgentPosterTest, TheCommentAndTheHoursCarryTwoDecimals)
{
    storePassword();
    answerPost();
    const QPair<quint64, QString> cases[] = {{0, QStringLiteral("0.00")},
                                             {17, QStringLiteral("0.00")},
                                             {59, QStringLiteral("0.02")},
                                             {5400, QStringLiteral("1.50")},
                                             {360000, QStringLiteral("100.00")}};
    for (const auto& [seconds, hours] : cases) {
        ZRHeartbeat::setCurrentTime(seconds);
        // Without this the second round would have two timeslips on record, and sentTimeslip()
        // would return nothing.
        service.clearRequests();
        // Two placeholders in the title check that both are replaced, not just the first.
        EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("%@ / %@"))));
        EXPECT_EQ(element(sentTimeslip(), QStringLiteral("hours")), hours);
        EXPECT_EQ(element(sentTimeslip(), QStringLiteral("comment")), hours + " / " + hours);
    }
}

TEST_F(FreeAgentPosterTest, TheUserIdIsThatOfTheExactEmailOrEmpty)
{
    storePassword();
    struct Case
    {
        const char* what;
        QString login;
        int status;
        QByteArray users;
        QString userID;
    };
    // A default namespace on the root must not hide the users from the search.
    const QByteArray namespaced =
        "<?xml version=\"1.0\"?><users xmlns=\"http://www.example.com/freeagent\">"
        "<user><id>7</id><email>ann@example.com</email></user></users>";
    // The refused case sends a list that does contain the login, so an empty id shows that the
    // status is checked before the body is used. The login in capitals matches neither spelling in
    // the list.
    const Case cases[] = {
        {"exact e-mail", QStringLiteral("ann@example.com"), 200, Users, QStringLiteral("6")},
        {"letter case differs", QStringLiteral("ANN@example.com"), 200, Users, QString()},
        {"a user without an id", QStringLiteral("x@example.com"), 200, Users, QString()},
        {"default namespace", QStringLiteral("ann@example.com"), 200, namespaced,
         QStringLiteral("7")},
        {"refused", QStringLiteral("ann@example.com"), 401, Users, QString()},
        {"garbage", QStringLiteral("ann@example.com"), 200, "<users><user><id>", QString()},
        {"empty answer", QStringLiteral("ann@example.com"), 200, "", QString()},
    };
    for (const Case& c : cases) {
        // The password is looked up by login, so each case stores one for the login it posts with.
        storeSecret(QStringLiteral("QVVLFreeAgent") + c.login, c.login, QStringLiteral("pw"));
        answerPost();
        // Has to follow answerPost(), which has just set the default user list for the same path.
        service.answer(QStringLiteral("GET"), QStringLiteral("/company/users/"), c.status, c.users);
        service.clearRequests();
        QVariantMap as = setup();
        as.insert(QStringLiteral("user"), c.login);
        EXPECT_TRUE(plugin->postWithDictionary(as)) << c.what; // the post goes on regardless
        EXPECT_EQ(element(sentTimeslip(), QStringLiteral("user-id")), c.userID) << c.what;
    }
}

// The first error is shown, with its entities decoded, and the second is left out. The alert
// appears even with status 201, and the result follows the status alone: false for 422, true for
// 201.
TEST_F(FreeAgentPosterTest, ErrorsInTheAnswerAreShownAndTheStatusStillDecides)
{
    storePassword();
    const QByteArray errors = "<errors><error>Hours can't be &lt;blank&gt;</error>"
                              "<error>Second</error></errors>";
    for (const int status : {422, 201}) {
        alerts.shown.clear();
        answerPost(status, errors);
        EXPECT_EQ(plugin->postWithDictionary(setup()), status == 201) << status;
        ASSERT_EQ(alerts.shown.size(), 1);
        EXPECT_EQ(alerts.shown.first().messageText,
                  QStringLiteral("FreeAgent poster encountered an error."));
        EXPECT_EQ(alerts.shown.first().informativeText, QStringLiteral("Hours can't be <blank>"));
        EXPECT_EQ(alerts.shown.first().defaultButton, QStringLiteral("OK"));
    }
}

TEST_F(FreeAgentPosterTest, TheReviewLetsTheUserEditTheComment)
{
    storePassword();
    answerPost();
    ZRHeartbeat::setCurrentTime(5400);
    QString shownComment;
    // Must be set up before the post, which waits for the dialog: the text typed here already has
    // to be in the timeslip once the post returns.
    whenModalShows([&shownComment](QWidget* modal) {
        auto* comment = modal->findChild<QLineEdit*>(QStringLiteral("notesField"));
        shownComment = comment->text();
        EXPECT_EQ(comment->size(), QSize(290, 22));
        comment->setText(QStringLiteral("Reviewed & sent"));
        // Submitting closes the review and lets the post go on with the edited text.
        modal->findChild<QPushButton*>(QStringLiteral("submitButton"))->click();
    });
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Work: %@ h"), true)));
    // The dialog shows the comment with the hours filled in, not the title with its placeholder.
    // Escaping comes after the review, so the user sees and types plain characters.
    EXPECT_EQ(shownComment, QStringLiteral("Work: 1.50 h"));
    EXPECT_EQ(element(sentTimeslip(), QStringLiteral("comment")),
              QStringLiteral("Reviewed &amp; sent"));

    // Closing the review cannot cancel: the comment goes as it stands.
    service.clearRequests();
    // The clock still stands at 5400 seconds, hence 1.50 in the comment below.
    whenModalShows([](QWidget* modal) { modal->close(); });
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Kept %@"), true)));
    EXPECT_EQ(element(sentTimeslip(), QStringLiteral("comment")), QStringLiteral("Kept 1.50"));
}

// The local digits are kept and a Z is appended without converting to UTC. In Berlin half past
// midnight is 23:30 UTC of the previous day, so a conversion would move the work to 14 December.
// With 00:30 as the time, the zones east of Greenwich would show such a shift in the date.
TEST_F(FreeAgentPosterTest, ThePostIsDatedWithTheLocalClockTimeFollowedByZ)
{
    const QByteArray zones[] = {"UTC", "Europe/Berlin", "Asia/Tokyo", "America/Los_Angeles"};
    for (const QByteArray& zone : zones) {
        const QDateTime halfPastMidnight(QDate(2009, 12, 15), QTime(0, 30), QTimeZone(zone));
        EXPECT_EQ(QVFreeAgentService::datedOn(halfPastMidnight),
                  QStringLiteral("2009-12-15T00:30:00Z"))
            << zone.constData();
    }
    // The name of a task is escaped in the same way as the comment of a timeslip.
    EXPECT_EQ(QVFreeAgentService::newTaskDocument(QStringLiteral("A & <B>")),
              Declaration + "<task><name>A &amp; &lt;B&gt;</name></task>");
}

// The account becomes part of the host name. A slash, a question mark, a blank or an empty name
// cannot stand there, so the post returns false before even the user lookup, and the password is
// not sent anywhere.
TEST_F(FreeAgentPosterTest, AnAccountNameThatIsNoHostNameReachesNoServer)
{
    storePassword();
    answerPost();
    for (const QString& account :
         {QStringLiteral("evil.example/x?"), QStringLiteral("a b"), QString()}) {
        QVariantMap bad = setup();
        bad.insert(QStringLiteral("address"), account);
        EXPECT_FALSE(plugin->postWithDictionary(bad)) << account.toStdString();
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(FreeAgentPosterTest, LoadingListsProjectsAndTasksInBothForms)
{
    storePassword();
    // The same lists as the plain ones but under a default namespace, projects first and tasks
    // second. The expectations are shared, so names and ids must agree with the constants at the
    // top.
    const QByteArray namespaced[] = {
        "<?xml version=\"1.0\"?><projects xmlns=\"http://www.example.com/freeagent\">"
        "<project><id>1</id><name>Website</name></project>"
        "<project><id>2</id><name>Mobile &amp; Tablet</name></project></projects>",
        "<tasks xmlns=\"http://www.example.com/freeagent\"><task><id>10</id><name>Design</name>"
        "</task><task><id>20</id><name>Programming</name></task>"
        "<task><id>30</id><name>New Task</name></task></tasks>"};
    for (const bool withNamespace : {false, true}) {
        if (withNamespace)
            answerLists(namespaced[0], namespaced[1]);
        else
            answerLists();
        // Drops the requests of the first round, so the count of two below applies to one load.
        service.clearRequests();
        plugin->loadFromDictionary(setup(QStringLiteral("Work: %@ h"), true));
        EXPECT_EQ(titles(popUp(QStringLiteral("_projectPopupButton"))),
                  (QStringList{QStringLiteral("Website=1"), QStringLiteral("Mobile & Tablet=2")}));
        EXPECT_EQ(titles(popUp(QStringLiteral("_taskPopupButton"))),
                  (QStringList{QStringLiteral("Design=10"), QStringLiteral("Programming=20"),
                               QStringLiteral("New Task=30")}));
        EXPECT_EQ(selectedId(popUp(QStringLiteral("_projectPopupButton"))), QStringLiteral("2"));
        EXPECT_EQ(selectedId(popUp(QStringLiteral("_taskPopupButton"))), QStringLiteral("20"));
        const QList<RecordedRequest> requests = service.requests();
        // The order is fixed by the paths: the tasks are requested under the project selected from
        // the first answer, here 2.
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests.at(0).target, QStringLiteral("/projects/"));
        EXPECT_EQ(requests.at(1).target, QStringLiteral("/projects/2/tasks"));
        for (const RecordedRequest& request : requests) {
            EXPECT_EQ(request.method, QStringLiteral("GET"));
            EXPECT_EQ(request.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
            EXPECT_EQ(request.header(QStringLiteral("content-type")),
                      QStringLiteral("application/xml"));
            EXPECT_EQ(request.header(QStringLiteral("authorization")),
                      basic(QStringLiteral("ann@example.com:acme-pa55")));
        }
    }
    // The field holds the title as stored, placeholder included; the hours are filled in when
    // posting.
    EXPECT_EQ(field(QStringLiteral("_notesField"))->text(), QStringLiteral("Work: %@ h"));
    EXPECT_EQ(field(QStringLiteral("_addressField"))->text(), QStringLiteral("acme"));
    EXPECT_EQ(field(QStringLiteral("_passwordField"))->text(), QStringLiteral("acme-pa55"));
    EXPECT_TRUE(checkBox(QStringLiteral("_reviewButton"))->isChecked());
    EXPECT_TRUE(plugin->validateDataConsistency());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// A list that cannot be had is no reason for an alert: the pop-ups stay empty and the load goes
// on.
TEST_F(FreeAgentPosterTest, AListThatFailsLeavesItsPopUpEmptySilently)
{
    storePassword();
    struct Case
    {
        const char* what;
        int status;
        QByteArray body;
    };
    // The first case sends a perfectly good list with status 500, so the empty pop-up shows that
    // the body of a failed answer is ignored.
    const Case cases[] = {{"error status with a list", 500, Projects},
                          {"refused", 401, "<html><body>401</body></html>"},
                          {"garbage", 200, "<projects><project><id>1</"},
                          {"empty", 200, ""}};
    for (const Case& c : cases) {
        service.answer(QStringLiteral("GET"), QStringLiteral("/projects/"), c.status, c.body);
        service.clearRequests();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp(QStringLiteral("_projectPopupButton"))->count(), 0) << c.what;
        EXPECT_EQ(popUp(QStringLiteral("_taskPopupButton"))->count(), 0) << c.what;
        // Without a project there is no task list to ask for.
        EXPECT_TRUE(requestsTo(QStringLiteral("/projects/2/tasks")).isEmpty()) << c.what;
    }
    // Good lists this time, so nothing but the time-out can leave the pop-up empty: the answer
    // takes 5 seconds and the request gives up after 0.3.
    answerLists();
    service.delayAnswers(5s);
    ZRURLConnection::setTimeoutCap(0.3);
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp(QStringLiteral("_projectPopupButton"))->count(), 0);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(FreeAgentPosterTest, TheRecordedServiceAnswersParseWithoutIds)
{
    // The recorded samples come from a later version of the service's interface, which
    // wraps every list in <freeagent> and names things by URL, not by id.
    const QString paths[] = {QStringLiteral("FreeAgent/projects.xml"),
                             QStringLiteral("FreeAgent/users.xml")};
    for (const QString& path : paths) {
        // A missing recording skips the whole test, so both are checked before anything is set up.
        if (recordedSample(path).isEmpty())
            GTEST_SKIP() << missingSample(path);
    }
    storeSecret(QStringLiteral("QVVLFreeAgentdev@example.com"), QStringLiteral("dev@example.com"),
                QStringLiteral("pw"));
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects/"), 200,
                   recordedSample(paths[0]));
    // The recorded users serve the lookup during the post. As they have no id element, the
    // timeslip goes out with an empty user id and still succeeds.
    answerPost(201, "<timeslip/>", recordedSample(paths[1]));
    QVariantMap dev = setup();
    dev.insert(QStringLiteral("user"), QStringLiteral("dev@example.com"));
    plugin->loadFromDictionary(dev);
    EXPECT_EQ(popUp(QStringLiteral("_projectPopupButton"))->count(), 0);
    EXPECT_TRUE(plugin->postWithDictionary(dev));
    EXPECT_EQ(element(sentTimeslip(), QStringLiteral("user-id")), QString());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(FreeAgentPosterTest, AddingATaskPostsItAndSelectsIt)
{
    storePassword();
    answerLists();
    // The same path answers a POST with this and a GET with the task list, as answers are kept per
    // method.
    service.answer(QStringLiteral("POST"), QStringLiteral("/projects/2/tasks"), 201, "<task/>");
    plugin->loadFromDictionary(setup());
    // Removes the two list requests of the load, so the counts below cover the click alone.
    service.clearRequests();

    plugin->setupView()->findChild<QPushButton*>(QStringLiteral("_addTaskButton"))->click();
    ASSERT_EQ(alerts.shown.size(), 1);
    // A reference into the recorded list, so it may be used only while no further alert is added
    // and the list is not cleared.
    const velmora::Alert& ask = alerts.shown.first();
    EXPECT_EQ(ask.messageText, QStringLiteral("Please, enter the task's name:"));
    EXPECT_EQ(ask.defaultButton, QStringLiteral("Create"));
    EXPECT_EQ(ask.alternateButton, QStringLiteral("Cancel"));
    const QList<RecordedRequest> created = requestsTo(QStringLiteral("/projects/2/tasks"));
    ASSERT_EQ(created.size(), 2); // the new task, then the refreshed list
    EXPECT_EQ(created.at(0).method, QStringLiteral("POST"));
    // The name field was left as the prompt offered it, so "New Task" is the default name.
    EXPECT_EQ(created.at(0).body, Declaration + "<task><name>New Task</name></task>");
    EXPECT_EQ(created.at(0).header(QStringLiteral("content-type")),
              QStringLiteral("application/xml"));
    EXPECT_EQ(created.at(0).header(QStringLiteral("authorization")),
              basic(QStringLiteral("ann@example.com:acme-pa55")));
    EXPECT_EQ(created.at(1).method, QStringLiteral("GET"));
    // The answer to the POST contains no id, so the 30 must come from the refreshed list. Before
    // the click, task 20 was selected.
    EXPECT_EQ(selectedId(popUp(QStringLiteral("_taskPopupButton"))), QStringLiteral("30"));

    // A name of the user's own, escaped in the document.
    TypingAlertService typing;
    typing.typed = QStringLiteral("Design & <Build>");
    service.clearRequests();
    {
        // The same world, with alerts that type the name.
        const velmora::PlatformServices& world = velmora::PlatformServices::current();
        // No line uses this object by name; constructing it is what puts the typing alerts in
        // place for the click. The keychain and the authorizer are passed on, so the stored
        // password is still found.
        const velmora::PlatformServices typingWorld(world.keychain(), world.authorizer(), typing);
        plugin->setupView()->findChild<QPushButton*>(QStringLiteral("_addTaskButton"))->click();
    }
    ASSERT_FALSE(requestsTo(QStringLiteral("/projects/2/tasks")).isEmpty());
    // The first request on this path is the creation, with the refresh behind it.
    EXPECT_EQ(requestsTo(QStringLiteral("/projects/2/tasks")).first().body,
              Declaration + "<task><name>Design &amp; &lt;Build&gt;</name></task>");
}

TEST_F(FreeAgentPosterTest, AddingATaskThatIsRefusedCancelledOrWithoutProject)
{
    storePassword();
    answerLists();
    service.answer(QStringLiteral("POST"), QStringLiteral("/projects/2/tasks"), 422,
                   "<errors><error>Name has already been taken</error></errors>");
    plugin->loadFromDictionary(setup());
    alerts.shown.clear();
    plugin->setupView()->findChild<QPushButton*>(QStringLiteral("_addTaskButton"))->click();
    // The first alert is the prompt for the name, the second reports the failure. The text is the
    // plug-in's own; the message sent by the service is not shown.
    ASSERT_EQ(alerts.shown.size(), 2);
    EXPECT_EQ(alerts.shown.at(1).messageText, QStringLiteral("Couldn't create the task."));
    EXPECT_EQ(alerts.shown.at(1).informativeText,
              QStringLiteral("There might already be a task with the same name."));

    service.clearRequests();
    alerts.shown.clear();
    // Queues the alternate button, here Cancel, for the next prompt. Cancelling must leave the
    // service untouched, so no request may follow.
    alerts.answers.push_back({velmora::AlertResponse::Alternate, false});
    plugin->setupView()->findChild<QPushButton*>(QStringLiteral("_addTaskButton"))->click();
    EXPECT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(service.requests().isEmpty());

    // No project selected: the projects are fetched first; none there, the user is told.
    plugin->clearView();
    // Clearing the view removed the address too, and without it there is no host to ask. It is the
    // one field that has to be typed again for the project request to go out.
    field(QStringLiteral("_addressField"))->setText(QStringLiteral("acme"));
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects/"), 200, "<projects/>");
    alerts.shown.clear();
    plugin->setupView()->findChild<QPushButton*>(QStringLiteral("_addTaskButton"))->click();
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText,
              QStringLiteral("You need to select a project to add the task to."));
    // One attempt to fetch the projects is made before the user is told; with an empty list it is
    // not repeated, and no prompt for a name appears.
    EXPECT_EQ(requestsTo(QStringLiteral("/projects/")).size(), 1);

    // With projects there, the first one gets the task.
    answerLists();
    // Project 1 is the first in the list and so receives the task. The helper covers the tasks of
    // project 2 alone, so the creation needs this answer of its own.
    service.answer(QStringLiteral("POST"), QStringLiteral("/projects/1/tasks"), 201, "<task/>");
    plugin->clearView();
    field(QStringLiteral("_addressField"))->setText(QStringLiteral("acme"));
    plugin->setupView()->findChild<QPushButton*>(QStringLiteral("_addTaskButton"))->click();
    // The creation and the refresh of the tasks both go to project 1. The refresh is counted here
    // even though no task list is set up for that path.
    ASSERT_EQ(requestsTo(QStringLiteral("/projects/1/tasks")).size(), 2);
    EXPECT_EQ(requestsTo(QStringLiteral("/projects/1/tasks")).first().method,
              QStringLiteral("POST"));
}

TEST_F(FreeAgentPosterTest, SavingClearingAndValidatingTheSetupView)
{
    storePassword();
    answerLists();
    plugin->loadFromDictionary(setup(QStringLiteral("Work: %@ h"), true));
    // Loading and saving is a round trip: the title keeps its placeholder, the review flag its
    // value, and no password entry is added.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(),
              setup(QStringLiteral("Work: %@ h"), true));

    // A password typed in the view serves the next refresh before it is saved.
    field(QStringLiteral("_passwordField"))->setText(QStringLiteral("typed"));
    service.clearRequests();
    // The refresh must take the password from the field, as the keychain still holds the old one
    // at this point.
    clickRefresh(QStringLiteral("_projectPopupButton"));
    EXPECT_EQ(service.requests().first().header(QStringLiteral("authorization")),
              basic(QStringLiteral("ann@example.com:typed")));
    // Called for its side effect: saving writes the typed password to the keychain, and the
    // returned map is not needed.
    plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLFreeAgentann@example.com"),
                           QStringLiteral("ann@example.com"))
                  .password,
              QStringLiteral("typed"));

    for (const char* name : {"_notesField", "_addressField", "_usernameField", "_passwordField"}) {
        // Each round loads again, so one field at a time is empty. The password now comes from the
        // item saved above.
        plugin->loadFromDictionary(setup());
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(QString::fromLatin1(name))->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    // With every text field filled, a missing project or a missing task is by itself enough to
    // make the setup invalid.
    for (const char* name : {"_projectPopupButton", "_taskPopupButton"}) {
        plugin->loadFromDictionary(setup());
        popUp(QString::fromLatin1(name))->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }

    // The review is switched on first, so the unchecked box below proves that clearing reset it.
    plugin->loadFromDictionary(setup(QStringLiteral("t"), true));
    plugin->clearView();
    EXPECT_FALSE(checkBox(QStringLiteral("_reviewButton"))->isChecked());
    EXPECT_EQ(popUp(QStringLiteral("_projectPopupButton"))->count(), 0);
    // A cleared view can still be saved: project and task come out empty and the review as false.
    const QVariantMap empty = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(empty.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(empty.value(QStringLiteral("task")), QString(""));
    EXPECT_EQ(empty.value(QStringLiteral("review")), QVariant(false));
}

TEST_F(FreeAgentPosterTest, TheLogFollowsThePostStepByStepWithoutThePassword)
{
    enableLogging();
    storePassword(QStringLiteral("Acme-S3cret"));
    // An answer with content, so that the log line quoting the received data can be checked.
    answerPost(201, "<timeslip><id>9</id></timeslip>");
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    const QStringList lines = loggedLines();
    const QString log = lines.join(u'\n');
    const QString url = QStringLiteral("http://") + accountHost(QStringLiteral("acme"));
    // The lines are looked for anywhere in the log, so their order is not checked. The id 6 shows
    // that the lookup succeeded before the post.
    for (const QString& expected :
         {QStringLiteral("QVFreeAgentPoster: Preparing to post."),
          QStringLiteral("QVFreeAgentPoster: Getting user ID."),
          QStringLiteral("QVFreeAgentPoster: Will be getting user ID now."),
          QStringLiteral("QVFreeAgentPoster: Getting user ID from URL '") + url +
              QStringLiteral("/company/users/'."),
          QStringLiteral("QVFreeAgentPoster: Received with status code 200."),
          QStringLiteral("QVFreeAgentPoster: Found user ID."),
          QStringLiteral("QVFreeAgentPoster: Got user ID: 6."),
          QStringLiteral("QVFreeAgentPoster: Will be posting to URL '") + url +
              QStringLiteral("/timeslips'."),
          QStringLiteral("QVFreeAgentPoster: Posting."),
          QStringLiteral("QVFreeAgentPoster: Posted with status code 201."),
          QStringLiteral("QVFreeAgentPoster: Received data '<timeslip><id>9</id></timeslip>'.")})
        EXPECT_TRUE(log.contains(expected)) << expected.toStdString() << "\n" << log.toStdString();
    // Just the start of the logged body is compared, since the date inside it changes with each
    // run.
    EXPECT_TRUE(log.contains(QStringLiteral("QVFreeAgentPoster: Body '<?xml")));
    // The password also travels as Base64 inside the authorization header, so the encoded pair of
    // login and password must be absent from the log as well as the plain text.
    for (const QString& secret :
         {QStringLiteral("Acme-S3cret"),
          QString::fromLatin1(QByteArray("ann@example.com:Acme-S3cret").toBase64())})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}
