/*
 * Drives the FreshBooks plug-in through loading, saving, validating and posting against a local
 * HTTP double, then checks the XML it sent, the form it filled and the alerts it raised. The
 * project list, task list and time entry calls share one path, so the double picks its answer, and
 * the tests sort the recorded requests, by text in the request body. Answers, settings, clock and
 * dialog handlers have to be in place before the plug-in call, since the checks right after it
 * expect the finished result. The heartbeat clock supplies both the hours and the text that
 * replaces %@ in a note.
 */
#include "PostFailures.h"

#include "ZRHeartbeat.h"
#include "ZRXMLDocument.h"

using namespace std::chrono_literals;

namespace {

const QString Endpoint = QStringLiteral("/api/2.1/xml-in");
// Matches the method attribute with its quotes, exactly as it stands in the request body. The
// double and calls() both search for this text.
const QByteArray ProjectListCall = "method=\"project.list\"";
const QByteArray TaskListCall = "method=\"task.list\"";

// The two forms of each list: as documented (no namespace) and as the service answers
// (FreshBooks's namespace declared as the default one).
QByteArray projects(const QByteArray& namespaceDeclaration = {})
{
    // The middle entry carries the id that setup() stores, so a correct selection cannot be
    // mistaken for the default first item. Its name is escaped here, and the form has to show it
    // decoded as R&D.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><response" + namespaceDeclaration +
           " status=\"ok\"><projects page=\"1\" per_page=\"15\" pages=\"1\" total=\"3\">"
           "<project><project_id>6</project_id><name>Website</name><rate>110</rate></project>"
           "<project><project_id>7</project_id><name>R&amp;D</name></project>"
           "<project><project_id>8</project_id><name>Support</name></project>"
           "</projects></response>";
}
QByteArray tasks(const QByteArray& namespaceDeclaration = {})
{
    // The stored task 12 comes second for the same reason: a pop-up left on its first item would
    // report 11.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><response" + namespaceDeclaration +
           " status=\"ok\"><tasks page=\"1\" per_page=\"15\" pages=\"1\" total=\"2\">"
           "<task><task_id>11</task_id><name>Design</name><billable>1</billable></task>"
           "<task><task_id>12</task_id><name>Programming</name></task>"
           "</tasks></response>";
}
// Starts with a space because it is spliced straight after the element name in projects() and
// tasks().
const QByteArray Namespaced = " xmlns=\"http://www.freshbooks.com/api/\"";
const QByteArray Created = "<?xml version=\"1.0\" encoding=\"utf-8\"?><response "
                           "xmlns=\"http://www.freshbooks.com/api/\" status=\"ok\">"
                           "<time_entry_id>211</time_entry_id></response>";

} // namespace

// The FreshBooks plug-in against a service double standing in for the account "orbit",
// whose API token lives in the real keyring.
class FreshBooksPosterTest : public PosterFixture
{
protected:
    FreshBooksPosterTest() : PosterFixture("FreshBooks", VELMORA_FRESHBOOKS_PLUGIN) {}

    // Builds the dictionary the plug-in loads, posts from and is expected to save back. Ids are
    // strings, and the API token is left out because it belongs in the keyring.
    static QVariantMap setup(const QString& title = QStringLiteral("Worked %@"),
                             bool review = false)
    {
        return {{QStringLiteral("type"), QStringLiteral("FreshBooks")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("project"), QStringLiteral("7")},
                {QStringLiteral("task"), QStringLiteral("12")},
                {QStringLiteral("review"), review}};
    }
    // The item name contains both the account and the service domain, so a token stored here is
    // found only while the plug-in uses the double's domain. The account is also the user name of
    // the item.
    QString tokenItem() const { return QStringLiteral("QVVLorbit.") + service.domain(); }
    void storeToken(const QString& token = QStringLiteral("T0ken-orbit"))
    {
        storeSecret(tokenItem(), QStringLiteral("orbit"), token);
    }
    // Registers one answer for each list. Tests call it again to change the lists and count on the
    // latest answer for a marker winning over earlier ones.
    void answerLists(const QByteArray& projectList = projects(),
                     const QByteArray& taskList = tasks())
    {
        service.answerWhenBodyContains(QStringLiteral("POST"), Endpoint, ProjectListCall, 200,
                                       projectList);
        service.answerWhenBodyContains(QStringLiteral("POST"), Endpoint, TaskListCall, 200,
                                       taskList);
    }
    void answerPost(int status = 200, const QByteArray& body = Created)
    {
        service.answerWhenBodyContains(QStringLiteral("POST"), Endpoint, "time_entry.create",
                                       status, body);
    }
    // Returns the recorded requests whose body contains the marker, in the order they arrived.
    // Counting service.requests() instead would mix list fetches with time entries whenever a test
    // triggers both.
    QList<RecordedRequest> calls(const QByteArray& marker) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : requestsTo(QStringLiteral("POST"), Endpoint))
            if (request.body.contains(marker))
                found.append(request);
        return found;
    }
    QList<RecordedRequest> posts() const { return calls("time_entry.create"); }
    // Parsing the body undoes the XML escaping, so the result compares directly with what the user
    // typed. A body without a notes element gives a null string rather than an out-of-range
    // access.
    static QString sentNote(const RecordedRequest& post)
    {
        const QStringList notes = ZRXMLDocument::documentWithData(post.body).stringValuesForXPath(
            QStringLiteral("request/time_entry/notes"));
        return notes.value(0);
    }

    // What the shared post failures need.
    void readyToPost() { storeToken(); }
    void answerPostWith(int status, const QByteArray& body) { answerPost(status, body); }
    // Pairs a status with whether the post counts as done. The edges matter: 299 is still a
    // success and 300 is already a failure, so the plug-in has to accept the whole 2xx range and
    // not just 200.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {300, false}, {401, false}, {500, false}},
        "<response status=\"fail\"/>"};
};
// Runs the shared failure tests with this fixture as their type parameter. They reach the fixture
// by member name, so renaming readyToPost, answerPostWith or postOutcomes breaks the build here.
INSTANTIATE_TYPED_TEST_SUITE_P(FreshBooks, PostFailures, FreshBooksPosterTest);

TEST_F(FreshBooksPosterTest, PostSendsTheOneLineTimeEntryDocument)
{
    storeToken();
    answerPost();
    // 5400 seconds is one and a half hours, which appears twice in the body: as 1.500000 in hours
    // and as 01:30:00 wherever the title has %@.
    ZRHeartbeat::setCurrentTime(5400);
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D <%@> \"at\" %@"))));

    // Counts all requests, not just time entries, so it also shows that posting without review
    // fetches no lists.
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest post = service.requests().first();
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    EXPECT_EQ(post.path, Endpoint);
    EXPECT_TRUE(post.query.isEmpty());
    EXPECT_EQ(post.header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));
    // The token is the user name of the basic authentication and X is a fixed filler password.
    EXPECT_EQ(post.header(QStringLiteral("authorization")), basic(QStringLiteral("T0ken-orbit:X")));
    EXPECT_EQ(post.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
    EXPECT_EQ(post.header(QStringLiteral("content-type")), QStringLiteral("application/xml"));
    // Compared byte for byte, so element order and the absence of line breaks are part of the
    // contract. Ampersand and angle brackets are escaped, double quotes are not, and both
    // placeholders are replaced.
    EXPECT_EQ(post.body,
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                         "<request method=\"time_entry.create\"><time_entry>"
                         "<project_id>7</project_id><task_id>12</task_id><hours>1.500000</hours>"
                         "<notes>R&amp;D &lt;01:30:00&gt; \"at\" 01:30:00</notes>"
                         "</time_entry></request>"));
    EXPECT_EQ(sentNote(post), QStringLiteral("R&D <01:30:00> \"at\" 01:30:00"));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(FreshBooksPosterTest, PostsTheClocksSecondsAsHours)
{
    storeToken();
    answerPost();
    // Hours are seconds divided by 3600, rounded to six decimals: 1 second is 0.00027777 and
    // becomes 0.000278, while 3599 seconds is 0.99972222 and becomes 0.999722. Zero seconds still
    // posts, and 100 hours gets no grouping or upper limit.
    const QPair<quint64, QString> cases[] = {{0, QStringLiteral("0.000000")},
                                             {1, QStringLiteral("0.000278")},
                                             {3599, QStringLiteral("0.999722")},
                                             {5400, QStringLiteral("1.500000")},
                                             {360000, QStringLiteral("100.000000")}};
    for (const auto& [seconds, hours] : cases) {
        ZRHeartbeat::setCurrentTime(seconds);
        // Without this the requests of earlier rounds would add up and the count of one below
        // would fail from the second case on.
        service.clearRequests();
        EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("no placeholder"))));
        ASSERT_EQ(posts().size(), 1);
        const ZRXMLDocument sent = ZRXMLDocument::documentWithData(posts().first().body);
        EXPECT_EQ(sent.stringValuesForXPath(QStringLiteral("request/time_entry/hours")),
                  QStringList{hours});
        // A title without %@ goes out unchanged; the time is not appended to it.
        EXPECT_EQ(sentNote(posts().first()), QStringLiteral("no placeholder"));
    }
}

TEST_F(FreshBooksPosterTest, ThePlaceholderPasswordAndTheDomainAreSettings)
{
    storeToken();
    answerPost();
    writeSettings({{QStringLiteral("FreshBooksPlaceholderPassword"), QStringLiteral("Y")}});
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts().first().header(QStringLiteral("authorization")),
              basic(QStringLiteral("T0ken-orbit:Y")));
    // Writing the password setting leaves the domain setting alone, so the post still reaches the
    // double under the same host.
    EXPECT_EQ(posts().first().header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));
}

TEST_F(FreshBooksPosterTest, LoadingFetchesBothListsAndSelectsTheStoredIds)
{
    storeToken();
    // Both forms have to give the same pop-ups, so the plug-in's lookup of elements cannot depend
    // on whether the answer declares a default namespace.
    for (const QByteArray& declaration : {QByteArray(), Namespaced}) {
        answerLists(projects(declaration), tasks(declaration));
        // Leaves only the second round's requests for the checks after the loop, which expect
        // exactly two.
        service.clearRequests();
        plugin->loadFromDictionary(setup());

        EXPECT_EQ(field("_postTitleField")->text(), QStringLiteral("Worked %@"));
        EXPECT_EQ(field("_postAddressField")->text(), QStringLiteral("orbit"));
        EXPECT_EQ(field("_APIField")->text(), QStringLiteral("T0ken-orbit"));
        EXPECT_EQ(field("_APIField")->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(checkBox("_reviewButton")->isChecked());
        // titles() renders an item as name=id, so this checks the visible text, the attached id
        // and the order together.
        EXPECT_EQ(titles(popUp("_projectsPopupButton")),
                  (QStringList{QStringLiteral("Website=6"), QStringLiteral("R&D=7"),
                               QStringLiteral("Support=8")}))
            << declaration.constData();
        EXPECT_EQ(titles(popUp("_tasksPopupButton")),
                  (QStringList{QStringLiteral("Design=11"), QStringLiteral("Programming=12")}))
            << declaration.constData();
        EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("7"));
        EXPECT_EQ(selectedId(popUp("_tasksPopupButton")), QStringLiteral("12"));
        EXPECT_TRUE(plugin->validateDataConsistency());
    }

    const QList<RecordedRequest> requests = service.requests();
    ASSERT_EQ(requests.size(), 2);
    // Projects are asked for first, tasks second. The two bodies differ in layout: this one has
    // line breaks after the declaration and inside the request, the task one has none, and both
    // are compared exactly.
    EXPECT_EQ(requests.at(0).body, QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                              "<request method=\"project.list\">\n</request>"));
    EXPECT_EQ(requests.at(1).body, QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                              "<request method=\"task.list\"></request>"));
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(request.method, QStringLiteral("POST"));
        EXPECT_EQ(request.path, Endpoint);
        EXPECT_EQ(request.header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));
        EXPECT_EQ(request.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
        EXPECT_EQ(request.header(QStringLiteral("authorization")),
                  basic(QStringLiteral("T0ken-orbit:X")));
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// Id 99 is in neither list, so both pop-ups stay on their first items, 6 and 11. Saving reads the
// pop-ups and not the loaded dictionary, so loading and then saving such a setup replaces the
// stored ids.
TEST_F(FreshBooksPosterTest, AStoredIdNoLongerListedLeavesTheFirstItem)
{
    storeToken();
    answerLists();
    QVariantMap gone = setup();
    gone.insert(QStringLiteral("project"), QStringLiteral("99"));
    gone.insert(QStringLiteral("task"), QStringLiteral("99"));
    plugin->loadFromDictionary(gone);
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("6"));
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(saved.value(QStringLiteral("project")), QStringLiteral("6"));
    EXPECT_EQ(saved.value(QStringLiteral("task")), QStringLiteral("11"));
}

TEST_F(FreshBooksPosterTest, AFailedProjectListAlertsAndAFailedTaskListIsSilent)
{
    storeToken();
    struct Case
    {
        const char* name;
        int status;
        QByteArray body;
        // True only for the HTTP error cases. A 200 answer that cannot be parsed leaves the lists
        // just as empty but raises no alert.
        bool projectAlert;
    };
    // The truncated case keeps 120 bytes, which ends inside the first project's opening tag, so
    // there is no complete entry to pick up.
    const Case cases[] = {
        {"error status", 500, "<response status=\"fail\"><error>Oops</error></response>", true},
        {"refused token", 401, "<html><body>401 Unauthorized</body></html>", true},
        {"garbage", 200, "\x01\x02 not xml at all <<<", false},
        {"truncated", 200, projects().left(120), false},
    };
    for (const Case& each : cases) {
        answerLists(each.status == 200 ? each.body : projects(),
                    each.status == 200 ? each.body : tasks());
        // These two registrations come after answerLists() and take its place, so both lists fail
        // in the same way. Without them the error cases would be served the good lists.
        service.answerWhenBodyContains(QStringLiteral("POST"), Endpoint, ProjectListCall,
                                       each.status, each.body);
        service.answerWhenBodyContains(QStringLiteral("POST"), Endpoint, TaskListCall, each.status,
                                       each.body);
        alerts.shown.clear();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0) << each.name;
        EXPECT_EQ(popUp("_tasksPopupButton")->count(), 0) << each.name;
        // The token comes from the keyring, not from the service, so it is filled in even when
        // both fetches fail.
        EXPECT_EQ(field("_APIField")->text(), QStringLiteral("T0ken-orbit")) << each.name;
        EXPECT_FALSE(plugin->validateDataConsistency()) << each.name;
        // Both lists failed, yet at most one alert is expected, which is what shows that the task
        // list fails silently.
        ASSERT_EQ(alerts.shown.size(), each.projectAlert ? 1 : 0) << each.name;
        if (each.projectAlert) {
            const velmora::Alert& alert = alerts.shown.first();
            EXPECT_EQ(alert.messageText, QStringLiteral("Could not retrieve projects."));
            EXPECT_EQ(alert.informativeText,
                      QStringLiteral("Please, check your login details and try again."));
            EXPECT_EQ(alert.defaultButton, QStringLiteral("OK"));
            EXPECT_TRUE(alert.alternateButton.isEmpty());
        }
    }
}

TEST_F(FreshBooksPosterTest, AServiceThatHangsAlertsForProjectsAndLeavesTasksEmpty)
{
    storeToken();
    answerLists();
    service.delayAnswers(5s);
    // The double waits 5 seconds and the cap is 0.3 seconds, so the request has to time out long
    // before an answer could arrive.
    ZRURLConnection::setTimeoutCap(0.3);
    // Sets up the form without loading a setup, so nothing is fetched until a refresh button is
    // clicked and the failures can be provoked one at a time.
    plugin->setupView();
    field("_postAddressField")->setText(QStringLiteral("orbit"));
    field("_APIField")->setText(QStringLiteral("T0ken-orbit"));
    clickRefresh("_projectsPopupButton");
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText, QStringLiteral("Could not retrieve projects."));

    // The task list's child process ends at once when nothing listens.
    writeSettings({{QStringLiteral("FreshBooksServiceDomain"),
                    QStringLiteral("localhost:%1").arg(ServiceDouble::closedPort())}});
    clickRefresh("_tasksPopupButton");
    EXPECT_EQ(popUp("_tasksPopupButton")->count(), 0);
    // Still the single alert from the projects; the refused task request added none.
    EXPECT_EQ(alerts.shown.size(), 1);
}

// No token is stored and no setup is loaded, so the account and token can only come from the text
// fields. A refresh must therefore work before anything has been saved.
TEST_F(FreshBooksPosterTest, RefreshButtonsFetchWithTheAccountAsTyped)
{
    answerLists();
    plugin->setupView();
    field("_postAddressField")->setText(QStringLiteral("nova"));
    field("_APIField")->setText(QStringLiteral("typed-token"));
    clickRefresh("_tasksPopupButton");
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().header(QStringLiteral("host")),
              accountHost(QStringLiteral("nova")));
    EXPECT_EQ(service.requests().first().header(QStringLiteral("authorization")),
              basic(QStringLiteral("typed-token:X")));
    // A refresh button fills only its own pop-up: two tasks arrive, the projects stay empty, and
    // one request was made in total.
    EXPECT_EQ(popUp("_tasksPopupButton")->count(), 2);
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
}

TEST_F(FreshBooksPosterTest, ReadsTheRecordedProjectList)
{
    const QString sample = QStringLiteral("FreshBooks/project_list_response.xml");
    // Skips with the given reason when the recorded sample cannot be used, instead of failing. An
    // empty reason means it is available.
    if (const QString why = ServiceDouble::whyNoFixture(sample); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QByteArray recorded = ServiceDouble::fixture(sample);
    storeToken();
    answerLists(recorded, tasks(Namespaced));
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(titles(popUp("_projectsPopupButton")),
              QStringList{QStringLiteral("Super Fun Project=6")});
}

TEST_F(FreshBooksPosterTest, SavingWritesTheSetupAndKeepsTheTokenInTheKeyring)
{
    storeToken();
    answerLists();
    plugin->loadFromDictionary(setup(QStringLiteral("Worked %@"), true));
    EXPECT_TRUE(checkBox("_reviewButton")->isChecked());
    // Map equality covers the keys as well as the values, so an extra entry, such as one holding
    // the token, would fail here too.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(),
              setup(QStringLiteral("Worked %@"), true));

    field("_APIField")->setText(QStringLiteral("N3w-token"));
    checkBox("_reviewButton")->setChecked(false);
    // Saving has a side effect: besides returning the dictionary it writes the token field to the
    // keyring, replacing the old token. The checks below rely on this call having run.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(saved.value(QStringLiteral("review")), QVariant(false));
    EXPECT_EQ(keychainItem(tokenItem(), QStringLiteral("orbit")).password,
              QStringLiteral("N3w-token"));
    for (const QVariant& value : saved)
        EXPECT_FALSE(value.toString().contains(QStringLiteral("N3w-token")));

    plugin->clearView();
    for (const char* name : {"_postTitleField", "_postAddressField", "_APIField"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    EXPECT_FALSE(checkBox("_reviewButton")->isChecked());
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    // With nothing selected, project and task are saved as empty strings rather than as their
    // former ids, while type still names the plug-in.
    const QVariantMap empty = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(empty.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(empty.value(QStringLiteral("task")), QString(""));
    EXPECT_EQ(empty.value(QStringLiteral("type")), QStringLiteral("FreshBooks"));
}

TEST_F(FreshBooksPosterTest, ValidationNeedsEveryFieldAndBothSelections)
{
    storeToken();
    answerLists();
    for (const char* name : {"_postTitleField", "_postAddressField", "_APIField"}) {
        plugin->loadFromDictionary(setup());
        // Reloading and checking a valid form in each round makes sure that the one field cleared
        // next is the sole cause of the failure.
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    for (const char* name : {"_projectsPopupButton", "_tasksPopupButton"}) {
        plugin->loadFromDictionary(setup());
        // Emptying the pop-up removes its selection while the text fields stay filled, so this
        // isolates the missing id.
        popUp(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    // An account without tasks.
    answerLists(projects(), "<response status=\"ok\"><tasks/></response>");
    plugin->loadFromDictionary(setup());
    EXPECT_FALSE(plugin->validateDataConsistency());
}

TEST_F(FreshBooksPosterTest, TheReviewChangesOnlyThePostUnderWay)
{
    storeToken();
    answerLists();
    answerPost();
    ZRHeartbeat::setCurrentTime(3600);
    const QVariantMap stored = setup(QStringLiteral("Stored %@"), true);
    // Has to be registered before the post, because postWithDictionary() does not return until the
    // dialog is closed. The handler plays the user: it checks what is shown, edits it and submits.
    whenModalShows([](QWidget* window) {
        auto* notes = window->findChild<QLineEdit*>(QStringLiteral("_reviewNotesField"));
        // The field opens with the placeholder already replaced by the time, 3600 seconds giving
        // 01:00:00.
        EXPECT_EQ(notes->text(), QStringLiteral("Stored 01:00:00"));
        auto* projectPopUp =
            window->findChild<QComboBox*>(QStringLiteral("_reviewProjectPopupButton"));
        auto* taskPopUp = window->findChild<QComboBox*>(QStringLiteral("_reviewTasksPopupButton"));
        EXPECT_EQ(selectedId(projectPopUp), QStringLiteral("7"));
        EXPECT_EQ(selectedId(taskPopUp), QStringLiteral("12"));
        // A placeholder typed during the review is expanded again when posting, so the note goes
        // out as "Reviewed & 01:00:00".
        notes->setText(QStringLiteral("Reviewed & %@"));
        // Index 2 is Support with id 8, and index 0 of the tasks is Design with id 11. Both differ
        // from the stored 7 and 12, so the post shows which source was used.
        projectPopUp->setCurrentIndex(2);
        taskPopUp->setCurrentIndex(0);
        window->findChild<QPushButton*>(QStringLiteral("submitButton"))->click();
    });
    EXPECT_TRUE(plugin->postWithDictionary(stored));
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(sentNote(posts().first()), QStringLiteral("Reviewed & 01:00:00"));
    const ZRXMLDocument sent = ZRXMLDocument::documentWithData(posts().first().body);
    EXPECT_EQ(sent.stringValuesForXPath(QStringLiteral("request/time_entry/project_id")),
              QStringList{QStringLiteral("8")});
    EXPECT_EQ(sent.stringValuesForXPath(QStringLiteral("request/time_entry/task_id")),
              QStringList{QStringLiteral("11")});
    // The reviewed values apply to the post alone; the caller's dictionary keeps its title,
    // project and task.
    EXPECT_EQ(stored, setup(QStringLiteral("Stored %@"), true));

    // Without review the stored title, project and task go out again.
    service.clearRequests();
    // Uses the same plug-in object with review off, so edits left over in its state from the
    // dialog would show up in this post.
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Stored %@"))));
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(sentNote(posts().first()), QStringLiteral("Stored 01:00:00"));
    EXPECT_TRUE(posts().first().body.contains("<project_id>7</project_id>"));
}

TEST_F(FreshBooksPosterTest, ACancelledReviewPostsNothing)
{
    storeToken();
    answerLists();
    answerPost();
    whenModalShows([](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    EXPECT_FALSE(plugin->postWithDictionary(setup(QStringLiteral("t"), true)));
    // posts() is checked rather than all requests, because the dialog has already fetched each
    // list once by the time it is cancelled.
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_EQ(calls(ProjectListCall).size(), 1);
    EXPECT_EQ(calls(TaskListCall).size(), 1);
}

// With both fetches failing the dialog has nothing to select, and submitting it must fall back to
// the stored 7 and 12 instead of sending empty ids. The project alert is shown but does not stop
// the post.
TEST_F(FreshBooksPosterTest, AReviewWithEmptyListsPostsTheStoredProjectAndTask)
{
    storeToken();
    service.answerWhenBodyContains(QStringLiteral("POST"), Endpoint, ProjectListCall, 500, "");
    service.answerWhenBodyContains(QStringLiteral("POST"), Endpoint, TaskListCall, 500, "");
    answerPost();
    whenModalShows([](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("submitButton"))->click();
    });
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("t"), true)));
    ASSERT_EQ(posts().size(), 1);
    EXPECT_TRUE(posts().first().body.contains("<project_id>7</project_id><task_id>12</task_id>"));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText, QStringLiteral("Could not retrieve projects."));
}

TEST_F(FreshBooksPosterTest, NoTokenReachesTheLog)
{
    enableLogging();
    storeToken(QStringLiteral("Secret-T0ken"));
    answerLists();
    // A refused post makes the plug-in log the status, so the search for the token also covers the
    // failure path.
    answerPost(422, "<response status=\"fail\"/>");
    plugin->loadFromDictionary(setup());
    whenModalShows([](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("submitButton"))->click();
    });
    EXPECT_FALSE(plugin->postWithDictionary(setup(QStringLiteral("t"), true)));

    const QString log = loggedLines().join(u'\n');
    // Finding expected lines first proves that logging was on; with an empty log the checks for
    // the token below would pass without meaning anything. The project is 7 because the dialog is
    // submitted unchanged.
    EXPECT_TRUE(log.contains(QStringLiteral("ZRFreshBooksPoster: Reviewing project to 7")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("status code 422")));
    // Looks for the token both as plain text and as the Base64 of token and password, the form it
    // takes in the Authorization header, so logging the request headers would be caught too.
    for (const QString& secret : {QStringLiteral("Secret-T0ken"),
                                  QString::fromLatin1(QByteArray("Secret-T0ken:X").toBase64())})
        EXPECT_FALSE(log.contains(secret)) << log.toStdString();
}
