/*
 * Drives the Paymo plug-in through posting, loading its setup view, saving and validating, and
 * checks the outcome from outside. Each test first stores a password in the session keyring and
 * registers answers on the service double, then calls the plug-in, then reads back the recorded
 * requests, the alerts and the view's controls. Recorded requests and alerts pile up during a
 * test, so the loops that count them clear them at the start of each round. The same fixture also
 * runs the shared post failure suite.
 */
#include "PostFailures.h"

#include "ZRHeartbeat.h"

#include <QDateTime>
#include <QLocale>

using namespace std::chrono_literals;

namespace {
// These paths both register the double's answers and name the requests expected back, so one
// changed here changes on both sides of a check.
const QString LoginPath = QStringLiteral("/service/paymo.auth.login");
const QString LogoutPath = QStringLiteral("/service/paymo.auth.logout");
const QString ProjectsPath = QStringLiteral("/service/paymo.projects.getList");
const QString TasksPath = QStringLiteral("/service/paymo.tasks.findByProject");
const QString EntryPath = QStringLiteral("/service/paymo.entries.add");
// Must equal the token inside LoginAnswer: later requests are expected to carry it as auth_token,
// which shows that the plug-in took it from the login answer.
const QString Token = QStringLiteral("T0ken-a1b2c3d4");

const QByteArray LoginAnswer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<response status=\"ok\"><token>T0ken-a1b2c3d4</token>"
                               "<user id=\"7\" username=\"ann\"/></response>";
// The escaped ampersand in the second name has to come out decoded in the pop-up. Project 12, the
// one setup() stores, is deliberately not the first item, so selecting it can't be mistaken for
// the default selection.
const QByteArray Projects = "<response status=\"ok\"><projects>"
                            "<project id=\"11\" name=\"Website\" retired=\"0\"/>"
                            "<project id=\"12\" name=\"Mobile &amp; Tablet\" retired=\"0\"/>"
                            "</projects></response>";
const QByteArray Tasks = "<response status=\"ok\"><tasks>"
                         "<task id=\"21\" name=\"Design\"/><task id=\"22\" name=\"Code\"/>"
                         "</tasks></response>";
const QByteArray LoggedOut = "<response status=\"ok\"/>";

// Parses with the C locale, so the machine's language settings play no part. The text carries no
// time zone and is read as local time; text that doesn't fit the pattern gives an invalid
// QDateTime.
QDateTime localDateTime(const QString& text)
{
    return QLocale::c().toDateTime(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

// The Paymo plug-in against a service double standing in for api.paymo.biz: the login
// "ann" with the API key "api-77" and a password in the keychain.
class PaymoPosterTest : public PosterFixture
{
protected:
    // With no third argument the fixture uses the post name for the domain setting as well, so the
    // double is reached through the setting for "Paymo".
    PaymoPosterTest() : PosterFixture("Paymo", VELMORA_PAYMO_PLUGIN) {}
    void SetUp() override
    {
        // Has to come first: the base loads the plug-in, and the pointer is null until then.
        PosterFixture::SetUp();
        plugin->setupView();
    }
    // A complete stored setup. The password is left out because it lives in the keyring. The
    // saving test compares a saved map with this one as a whole, so a key added or dropped here
    // must match what the plug-in writes. The "%@" in the title marks where the recorded time
    // goes.
    static QVariantMap setup(const QString& title = QStringLiteral("Worked %@"))
    {
        return {{QStringLiteral("type"), QStringLiteral("Paymo")},
                {QStringLiteral("title"), title},
                {QStringLiteral("user"), QStringLiteral("ann")},
                {QStringLiteral("api"), QStringLiteral("api-77")},
                {QStringLiteral("project"), QStringLiteral("12")},
                {QStringLiteral("task"), QStringLiteral("22")}};
    }
    // The item name is a fixed prefix followed by the account, so user "bob" has an item of his
    // own. The default password holds spaces and an ampersand to show that it is encoded in the
    // login query.
    void storePassword(const QString& password = QStringLiteral("pa55 & word"))
    {
        storeSecret(QStringLiteral("QVVLPaymoann"), QStringLiteral("ann"), password);
    }
    // Registers a good answer for all five requests the plug-in can make here. A test that wants
    // one of them to fail calls this first and then answers that single path again, which replaces
    // the answer given here.
    void answerService(const QByteArray& projects = Projects, const QByteArray& tasks = Tasks)
    {
        service.answer(QStringLiteral("GET"), LoginPath, 200, LoginAnswer);
        service.answer(QStringLiteral("GET"), LogoutPath, 200, LoggedOut);
        service.answer(QStringLiteral("GET"), ProjectsPath, 200, projects);
        service.answer(QStringLiteral("GET"), TasksPath, 200, tasks);
        service.answer(QStringLiteral("POST"), EntryPath, 200, "<response status=\"ok\"/>");
    }

    // What the shared post failures need.
    void readyToPost()
    {
        storePassword();
        answerService();
    }
    // Changes the entry's answer alone; the login before it still succeeds, so a failed post comes
    // from the entry.
    void answerPostWith(int status, const QByteArray& body)
    {
        service.answer(QStringLiteral("POST"), EntryPath, status, body);
    }
    // Pins both edges of the accepted range: 299 is posted, 300 is not. The two failure flags keep
    // their false defaults, so a 200 with an empty, garbled or cut-off body still counts as
    // posted; the cut-off one is the first 11 of 23 characters, "<response s". The default method,
    // POST, makes the hang test delay the entry and not the login, which is a GET.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {300, false}, {401, false}, {500, false}},
        "<response status=\"ok\"/>"};
};
// PostFailures derives from the fixture it is given, so its tests call readyToPost(),
// answerPostWith() and setup() from the class above.
INSTANTIATE_TYPED_TEST_SUITE_P(Paymo, PostFailures, PaymoPosterTest);

TEST_F(PaymoPosterTest, PostLogsInAndSendsTheEntryInTheQuery)
{
    storePassword();
    answerService();
    // 3600 seconds replace "%@" as 01:00:00, so the description sent is "R&D = 01:00:00 done".
    ZRHeartbeat::setCurrentTime(3600);
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D = %@ done"))));

    // A post logs in, posts and leaves the session to the service.
    ASSERT_EQ(paths(), (QStringList{LoginPath, EntryPath}));
    const RecordedRequest login = service.requests().at(0);
    EXPECT_EQ(login.method, QStringLiteral("GET"));
    // Compared in its raw form, because queryValue() decodes and would hide whether the space
    // became %20 and the ampersand %26.
    EXPECT_EQ(login.query,
              QStringLiteral("api_key=api-77&username=ann&password=pa55%20%26%20word"));
    const RecordedRequest entry = service.requests().at(1);
    EXPECT_EQ(entry.method, QStringLiteral("POST"));
    // Although this is a POST, all the entry's fields travel in the query.
    EXPECT_TRUE(entry.body.isEmpty());
    // Fixes the order of the keys as well as their presence. The values of start and end depend on
    // the clock and are checked in the next test.
    EXPECT_EQ(
        queryKeys(entry),
        (QStringList{QStringLiteral("api_key"), QStringLiteral("auth_token"),
                     QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("task_id"),
                     QStringLiteral("added_manually"), QStringLiteral("description")}));
    EXPECT_EQ(queryValue(entry, QStringLiteral("auth_token")), Token);
    EXPECT_EQ(queryValue(entry, QStringLiteral("task_id")), QStringLiteral("22"));
    EXPECT_EQ(queryValue(entry, QStringLiteral("added_manually")), QStringLiteral("0"));
    // "&", "=" and spaces arrive intact, each percent-encoded.
    EXPECT_TRUE(
        entry.query.endsWith(QStringLiteral("&description=R%26D%20%3D%2001%3A00%3A00%20done")))
        << entry.query.toStdString();
    // The credentials go in the query, so neither request may carry an authorization header, and
    // both must go to the double's host.
    for (const RecordedRequest& request : service.requests()) {
        EXPECT_TRUE(request.header(QStringLiteral("authorization")).isEmpty());
        EXPECT_EQ(request.header(QStringLiteral("host")), service.domain());
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(PaymoPosterTest, StartIsTheRecordedSecondsBeforeTheEnd)
{
    storePassword();
    answerService();
    // One hour, three hours, more than a day (the start falls on an earlier day).
    for (const quint64 seconds : {quint64(0), quint64(3600), quint64(10800), quint64(90061)}) {
        // Without this, first() below would return the entry of an earlier round.
        service.clearRequests();
        ZRHeartbeat::setCurrentTime(seconds);
        // The end is sent in whole seconds and so can lie up to 999 ms before the moment it was
        // taken. Posting at 10:00:05.700 sends 10:00:05, which is earlier than the clock read
        // before the call but later than the shifted bound, 10:00:04.701.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
        ASSERT_TRUE(plugin->postWithDictionary(setup()));
        const QDateTime after = QDateTime::currentDateTime();
        const RecordedRequest entry = requestsTo(EntryPath).first();
        const QString endText = queryValue(entry, QStringLiteral("end"));
        const QString startText = queryValue(entry, QStringLiteral("start"));
        // A date of 10 characters, a space and a time of 8 make 19, so fractions of a second or a
        // zone suffix would show up here.
        ASSERT_EQ(endText.size(), 19) << endText.toStdString();
        const QDateTime end = localDateTime(endText);
        const QDateTime start = localDateTime(startText);
        EXPECT_TRUE(end >= before && end <= after) << endText.toStdString();
        EXPECT_EQ(start.secsTo(end), qint64(seconds)) << startText.toStdString();
        // The start falls on an earlier day when more than a day was recorded or when its clock
        // time is later than the end's. Three hours ending at 01:30 start at 22:30 the day before;
        // ending at 15:00 they stay on the same day. 90061 seconds ending at 12:00:00 start at
        // 10:58:59, an earlier clock time, so there only the first condition holds.
        EXPECT_EQ(start.date() < end.date(), seconds > 86400 || start.time() > end.time());
    }
}

// The status code and the body both count: a code outside the 200s fails the post, and so does a
// 200 whose body reports an error. A body that says nothing, as with the empty 201, does not.
TEST_F(PaymoPosterTest, PostSucceedsOnlyForAnAcceptedEntry)
{
    storePassword();
    answerService();
    struct Case
    {
        int status;
        QByteArray body;
        bool success;
    };
    const Case cases[] = {
        {200, "<response status=\"ok\"/>", true},
        {201, "", true},
        // The service's own word for a refused entry, even with a 200.
        {200,
         "<response status=\"error\"><error code=\"403\" message=\"Invalid task\"/></response>",
         false},
        {401, "<response status=\"error\"/>", false},
        {500, "Internal error", false},
    };
    for (const Case& c : cases) {
        service.answer(QStringLiteral("POST"), EntryPath, c.status, c.body);
        EXPECT_EQ(plugin->postWithDictionary(setup()), c.success) << c.status << c.body.constData();
    }
    // Three of these posts failed, yet the plug-in stays silent: it reports them through its
    // return value. Only a failed login raises an alert while posting.
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(PaymoPosterTest, AFailedLoginStopsThePostAndTellsTheUser)
{
    storePassword();
    answerService();
    // Each row breaks one thing a login needs: an answer that isn't an error, a token that isn't
    // empty, an accepted status code even when the body holds a good token, and a body that can be
    // parsed.
    const QPair<int, QByteArray> logins[] = {
        {200, "<response status=\"error\"><error code=\"101\" message=\"Bad login\"/></response>"},
        {200, "<response status=\"ok\"><token></token></response>"},
        {401, "<response status=\"ok\"><token>T0ken-a1b2c3d4</token></response>"},
        {200, "garbage <<<"},
    };
    for (const auto& [status, body] : logins) {
        alerts.shown.clear();
        service.clearRequests();
        service.answer(QStringLiteral("GET"), LoginPath, status, body);
        EXPECT_FALSE(plugin->postWithDictionary(setup())) << body.constData();
        // Neither the entry nor a logout is sent once the login has failed.
        EXPECT_EQ(paths(), QStringList{LoginPath});
        // Stops the test here, since first() on an empty list is undefined.
        ASSERT_EQ(alerts.shown.size(), 1);
        EXPECT_EQ(alerts.shown.first().messageText,
                  QStringLiteral("Velmora couldn't log in to your Paymo account."));
        EXPECT_EQ(alerts.shown.first().informativeText,
                  QStringLiteral("Please, check your Internet connection and login details and "
                                 "try again."));
        EXPECT_EQ(alerts.shown.first().defaultButton, QStringLiteral("OK"));
    }
}

TEST_F(PaymoPosterTest, LoadingLogsInAndOutAroundEachListAndSelectsTheStoredIds)
{
    storePassword();
    answerService();
    plugin->loadFromDictionary(setup());

    EXPECT_EQ(field("_titleField")->text(), QStringLiteral("Worked %@"));
    EXPECT_EQ(field("_usernameField")->text(), QStringLiteral("ann"));
    // The setup map holds no password, so this text can only have come from the keyring.
    EXPECT_EQ(field("_passwordField")->text(), QStringLiteral("pa55 & word"));
    EXPECT_EQ(field("_passwordField")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field("_apiField")->text(), QStringLiteral("api-77"));
    // titles() joins each item's text with the id kept in its tool tip role; selectedId() reads
    // the same role.
    EXPECT_EQ(titles(popUp("_projectsPopupButton")),
              (QStringList{QStringLiteral("Website=11"), QStringLiteral("Mobile & Tablet=12")}));
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("12"));
    EXPECT_EQ(titles(popUp("_tasksPopupButton")),
              (QStringList{QStringLiteral("Design=21"), QStringLiteral("Code=22")}));
    EXPECT_EQ(selectedId(popUp("_tasksPopupButton")), QStringLiteral("22"));
    EXPECT_TRUE(plugin->validateDataConsistency());

    // Each list gets a session of its own. The projects come first because the request for tasks
    // needs the id of the selected project.
    EXPECT_EQ(paths(),
              (QStringList{LoginPath, ProjectsPath, LogoutPath, LoginPath, TasksPath, LogoutPath}));
    const QList<RecordedRequest> requests = service.requests();
    // Positions follow the order checked above: 1 is the project list, 2 its logout and 4 the task
    // list, which alone adds the project id.
    EXPECT_EQ(requests.at(1).query, QStringLiteral("api_key=api-77&auth_token=") + Token);
    EXPECT_EQ(requests.at(2).query, QStringLiteral("api_key=api-77&auth_token=") + Token);
    EXPECT_EQ(requests.at(4).query, QStringLiteral("api_key=api-77&auth_token=") + Token +
                                        QStringLiteral("&project_id=12"));
    for (const RecordedRequest& request : requests)
        EXPECT_EQ(request.method, QStringLiteral("GET"));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// Covers a default namespace in the login and project answers and a prefixed one in the task
// answer, so elements must be matched without regard to namespace or prefix.
TEST_F(PaymoPosterTest, ListsReadWithOrWithoutADefaultNamespace)
{
    storePassword();
    const QByteArray projects = "<?xml version=\"1.0\"?>"
                                "<response xmlns=\"http://www.paymo.biz/api\" status=\"ok\">"
                                "<projects><project id=\"11\" name=\"Website\"/></projects>"
                                "</response>";
    const QByteArray tasks = "<p:response xmlns:p=\"urn:paymo\" status=\"ok\"><p:tasks>"
                             "<p:task id=\"21\" name=\"Design\"/></p:tasks></p:response>";
    answerService(projects, tasks);
    service.answer(QStringLiteral("GET"), LoginPath, 200,
                   "<response xmlns=\"http://www.paymo.biz/api\" status=\"ok\">"
                   "<token>T0ken-a1b2c3d4</token></response>");
    // The setup still asks for project 12 and task 22, and neither is in these lists.
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(titles(popUp("_projectsPopupButton")), QStringList{QStringLiteral("Website=11")});
    EXPECT_EQ(titles(popUp("_tasksPopupButton")), QStringList{QStringLiteral("Design=21")});
    // A stored id no longer listed leaves the first item, which saving then keeps.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup().value(QStringLiteral("task")),
              QStringLiteral("21"));
}

TEST_F(PaymoPosterTest, RefreshingTasksWithoutAProjectFirstFetchesTheProjects)
{
    storePassword();
    answerService();
    field("_usernameField")->setText(QStringLiteral("ann"));
    // Differs from the stored password, so the login query shows that the field's current text is
    // used and not the keyring's.
    field("_passwordField")->setText(QStringLiteral("typed"));
    field("_apiField")->setText(QStringLiteral("api-77"));
    clickRefresh("_tasksPopupButton");
    EXPECT_EQ(paths(),
              (QStringList{LoginPath, ProjectsPath, LogoutPath, LoginPath, TasksPath, LogoutPath}));
    EXPECT_EQ(queryValue(requestsTo(LoginPath).first(), QStringLiteral("password")),
              QStringLiteral("typed"));
    // Nothing was selected beforehand, so the freshly fetched list settles on its first project,
    // 11, and the task request uses it.
    EXPECT_EQ(queryValue(requestsTo(TasksPath).first(), QStringLiteral("project_id")),
              QStringLiteral("11"));
    EXPECT_EQ(popUp("_tasksPopupButton")->count(), 2);

    // No project at all: nothing more is asked, silently.
    popUp("_projectsPopupButton")->clear();
    popUp("_tasksPopupButton")->clear();
    service.clearRequests();
    // A valid answer with no projects in it is not an error, so it ends the refresh without an
    // alert.
    service.answer(QStringLiteral("GET"), ProjectsPath, 200,
                   "<response status=\"ok\"><projects/></response>");
    clickRefresh("_tasksPopupButton");
    EXPECT_EQ(paths(), (QStringList{LoginPath, ProjectsPath, LogoutPath}));
    EXPECT_EQ(popUp("_tasksPopupButton")->count(), 0);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(PaymoPosterTest, AListThatCannotBeLoadedAlertsAfterLoggingOut)
{
    storePassword();
    answerService();
    struct Case
    {
        int status;
        QByteArray body;
        std::chrono::milliseconds delay;
    };
    // The login works in every row, so only the list itself fails. The 404 has an acceptable body,
    // which shows that the code alone is enough to refuse it; the last two rows have a good code
    // but nothing readable as XML.
    const Case cases[] = {{500, "Internal error", 0ms},
                          {404, "<response status=\"ok\"/>", 0ms},
                          {200, "", 0ms},
                          {200, "\x01\x02 not xml", 0ms}};
    for (const Case& c : cases) {
        alerts.shown.clear();
        service.clearRequests();
        service.answer(QStringLiteral("GET"), TasksPath, c.status, c.body);
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp("_projectsPopupButton")->count(), 2);
        EXPECT_EQ(popUp("_tasksPopupButton")->count(), 0) << c.status;
        // One logout for each list: the session opened for the tasks is closed even though their
        // answer was unusable.
        EXPECT_EQ(requestsTo(LogoutPath).size(), 2);
        ASSERT_EQ(alerts.shown.size(), 1) << c.status << c.body.constData();
        EXPECT_EQ(alerts.shown.first().messageText,
                  QStringLiteral("Could not update the task list."));
        EXPECT_EQ(alerts.shown.first().informativeText,
                  QStringLiteral("Please, check your internet connection and try again."));
    }

    alerts.shown.clear();
    service.answer(QStringLiteral("GET"), ProjectsPath, 503, "");
    plugin->loadFromDictionary(setup());
    // Checks only that there is an alert and what the first one says, because the task step tries
    // the projects again for itself and can raise more.
    ASSERT_FALSE(alerts.shown.isEmpty());
    EXPECT_EQ(alerts.shown.first().messageText,
              QStringLiteral("Could not update the project list."));
    EXPECT_FALSE(plugin->validateDataConsistency());
}

TEST_F(PaymoPosterTest, AFailedLoginLeavesTheListsEmptyWithOneAlertEach)
{
    storePassword();
    answerService();
    // Replaces the good login registered just above. No token is ever obtained, so no list is
    // requested and no logout follows.
    service.answer(QStringLiteral("GET"), LoginPath, 403, "Forbidden");
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    EXPECT_EQ(popUp("_tasksPopupButton")->count(), 0);
    // The tasks find no project and stop silently after their own try at the projects.
    EXPECT_EQ(paths(), (QStringList{LoginPath, LoginPath}));
    ASSERT_EQ(alerts.shown.size(), 2);
    for (const velmora::Alert& alert : alerts.shown)
        EXPECT_EQ(alert.messageText,
                  QStringLiteral("Velmora couldn't log in to your Paymo account."));
}

TEST_F(PaymoPosterTest, SavingWritesTheSetupAndThePasswordToTheKeychain)
{
    storePassword();
    answerService();
    plugin->loadFromDictionary(setup());
    // An untouched setup survives loading and saving unchanged, which depends on both stored ids
    // being found in the lists.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(), setup());

    field("_passwordField")->setText(QStringLiteral("changed"));
    field("_usernameField")->setText(QStringLiteral("bob"));
    // Asking for the dictionary also saves the password, under the user name now in the field. The
    // keyring lookup below relies on this call having been made first.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup().value(QStringLiteral("user")),
              QStringLiteral("bob"));
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLPaymobob"), QStringLiteral("bob")).password,
              QStringLiteral("changed"));

    plugin->clearView();
    for (const char* name : {"_titleField", "_usernameField", "_passwordField", "_apiField"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    // Clearing empties the values but drops no keys: the map still has six entries.
    const QVariantMap empty = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(empty.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(empty.value(QStringLiteral("task")), QString(""));
    EXPECT_EQ(empty.size(), 6);
}

TEST_F(PaymoPosterTest, ValidationNeedsEveryFieldAndBothSelections)
{
    storePassword();
    answerService();
    for (const char* name : {"_titleField", "_usernameField", "_passwordField", "_apiField"}) {
        // Reloading in each round restores what the last one cleared, so exactly one field is
        // missing at a time; the assertion after it proves the setup was valid until then.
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

TEST_F(PaymoPosterTest, NeitherThePasswordNorTheTokenReachesTheLog)
{
    // Has to precede the calls whose log lines are examined below.
    enableLogging();
    // Made only of characters that percent-encoding leaves alone, as is the token, so a plain text
    // search would find either one inside a logged URL too.
    const QString password = QStringLiteral("Secret-Pa55");
    storePassword(password);
    answerService();
    plugin->loadFromDictionary(setup());
    ZRHeartbeat::setCurrentTime(60);
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    // A second post that fails adds the failure message to the log, so both outcomes are searched
    // for secrets.
    service.answer(QStringLiteral("POST"), EntryPath, 500, "failed");
    EXPECT_FALSE(plugin->postWithDictionary(setup()));

    const QString log = loggedLines().join(u'\n');
    // These lines must be present first; otherwise an empty log would pass the search for secrets
    // below.
    for (const char* line :
         {"QVPaymoPoster: Logging in with URL http://", "QVPaymoPoster: Requesting projects",
          "QVPaymoPoster: Logging out", "QVPaymoPoster: Successfully logged out.",
          "QVPaymoPoster: Requesting tasks", "QVPaymoPoster: Posting with URL http://",
          "QVPaymoPoster: Posting failed with status code 500"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line << "\n" << log.toStdString();
    for (const QString& secret : {password, Token, QStringLiteral("Secret-Pa55")})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in\n" << log.toStdString();
}

TEST_F(PaymoPosterTest, ReadsTheRecordedServiceAnswers)
{
    for (const char* sample :
         {"Paymo/auth_login_response.xml", "Paymo/projects_getList_response.xml",
          "Paymo/tasks_findByName_response.xml"}) {
        // One absent sample skips the whole test before anything is set up.
        if (recordedSample(QString::fromLatin1(sample)).isEmpty())
            GTEST_SKIP() << missingSample(QString::fromLatin1(sample));
    }
    storePassword();
    answerService();
    // Replaces three of the standard answers; the logout keeps the one from answerService().
    service.answerWithFixture(QStringLiteral("GET"), LoginPath,
                              QStringLiteral("Paymo/auth_login_response.xml"));
    service.answerWithFixture(QStringLiteral("GET"), ProjectsPath,
                              QStringLiteral("Paymo/projects_getList_response.xml"));
    // Malformed as published (an attribute without its opening quote): read leniently.
    service.answerWithFixture(QStringLiteral("GET"), TasksPath,
                              QStringLiteral("Paymo/tasks_findByName_response.xml"));
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(titles(popUp("_projectsPopupButton")),
              (QStringList{QStringLiteral("New Business Plan=2083"),
                           QStringLiteral("Annual Report=1029")}));
    // The token must be the one in the recorded login answer, not the one used by the other tests.
    EXPECT_EQ(queryValue(requestsTo(ProjectsPath).first(), QStringLiteral("auth_token")),
              QStringLiteral("ccdf3864e2fa9089f9eca4fc7a48ea0a"));
    // Lenient reading promises only some of the tasks, so the count has a lower bound and just the
    // first title is fixed. On an empty pop-up itemText(0) returns an empty string, so the check
    // after this one fails without crashing.
    EXPECT_GE(popUp("_tasksPopupButton")->count(), 1);
    EXPECT_EQ(popUp("_tasksPopupButton")->itemText(0), QStringLiteral("Homepage Design"));
}
