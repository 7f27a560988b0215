/*
 * Tests the plug-in through its view and its posts, and the API client fixxApiObjectMapper
 * directly. The plug-in reads projects and issues as JSON with GET requests and posts one time log
 * as XML, all with basic authentication. Most tests store a password and register answers first,
 * then load or post with setup() and compare the recorded requests, the pop-ups and the alerts.
 * The last two tests call the client without the plug-in, checking the path and method of its
 * calls and the codes it returns when it refuses one.
 */
#include "PostFailures.h"

#include "QVFixxService.h"
#include "fixxApiObjectMapper.h"

#include "ZRHeartbeat.h"

#include <QJsonObject>

using namespace std::chrono_literals;

namespace {
// Only a true "archived" hides a project: false, null and a missing member all leave it listed.
// The id "4" is text on purpose, as ids may come as numbers or as strings.
const QByteArray Projects = R"({"project":[
    {"id":1,"name":"Website","archived":false},
    {"id":2,"name":"Mobile & Tablet"},
    {"id":3,"name":"Old site","archived":true},
    {"id":"4","name":"Support","archived":null}]})";
// Likewise, only a true "closed" hides an issue. The angle brackets in the last title have to
// appear unchanged in the pop-up.
const QByteArray Issues = R"({"issue":[
    {"id":70,"title":"Login fails","closed":false},
    {"id":71,"title":"Done already","closed":true},
    {"id":72,"title":"Slow <search>"}]})";
} // namespace

// The fixx plug-in against a service double standing in for the tracker at
// "localhost:PORT", for the login "ann".
class FixxPosterTest : public PosterFixture
{
protected:
    FixxPosterTest() : PosterFixture("fixx", VELMORA_FIXX_PLUGIN) {}

    // Not static, unlike its Cashboard counterpart, because the address holds the port of the
    // running double. Project 2 and issue 72 are not the first open entries of their lists, so a
    // restored selection differs from the default one.
    QVariantMap setup(const QString& title = QStringLiteral("Worked %@")) const
    {
        return {{QStringLiteral("type"), QStringLiteral("fixx")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), service.domain()},
                {QStringLiteral("user"), QStringLiteral("ann")},
                {QStringLiteral("project"), QStringLiteral("2")},
                {QStringLiteral("issue"), QStringLiteral("72")}};
    }
    // The key is a fixed prefix followed by the login, without the address, so one login has one
    // password for any tracker.
    void storePassword(const QString& password = QStringLiteral("tracker-pa55"))
    {
        storeSecret(QStringLiteral("QVVLFixx") + QStringLiteral("ann"), QStringLiteral("ann"),
                    password);
    }
    // Issues are answered for project 2 only, the one in setup(), so another selection would leave
    // the issue list empty.
    void answerLists()
    {
        service.answer(QStringLiteral("GET"), QStringLiteral("/api/projects"), 200, Projects,
                       QStringLiteral("application/json"));
        service.answer(QStringLiteral("GET"), QStringLiteral("/api/projects/2/issues"), 200, Issues,
                       QStringLiteral("application/json"));
    }
    void answerPost(int status, const QByteArray& body)
    {
        service.answer(QStringLiteral("POST"), QStringLiteral("/api/issues/72/timelogs"), status,
                       body);
    }
    // A client with a login of its own, "ann" and "pw", so nothing has to be stored. The slash is
    // added because the client's paths, such as "api/projects", start without one.
    fixxApiObjectMapper client()
    {
        return fixxApiObjectMapper(host(), QStringLiteral("ann"), QStringLiteral("pw"),
                                   service.baseURL() + u'/');
    }

    // What the shared post failures need.
    void readyToPost() { storePassword(); }
    void answerPostWith(int status, const QByteArray& body) { answerPost(status, body); }
    // Only a 200 counts as posted here; even 201 and 204 are failures.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, false}, {204, false}, {401, false}, {500, false}}, "<timelog/>", true};
};
INSTANTIATE_TYPED_TEST_SUITE_P(Fixx, PostFailures, FixxPosterTest);

// Covers the address, the headers and the exact body of a post. The title names the time twice and
// puts one of them in angle brackets.
TEST_F(FixxPosterTest, PostSendsOneXMLTimeLogToTheIssue)
{
    storePassword();
    answerPost(200, "<timelog><id>9</id></timelog>");
    // 5400 / 3600 gives the effort 1.50, and the same time reads 01:30:00 in the description.
    ZRHeartbeat::setCurrentTime(5400);
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D <%@> at %@"))));

    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest post = service.requests().first();
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    EXPECT_EQ(post.target, QStringLiteral("/api/issues/72/timelogs"));
    EXPECT_EQ(post.header(QStringLiteral("authorization")),
              basic(QStringLiteral("ann:tracker-pa55")));
    EXPECT_EQ(post.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
    EXPECT_EQ(post.header(QStringLiteral("content-type")), QStringLiteral("application/xml"));
    // Both placeholders are filled in, and the ampersand and angle brackets of the title are
    // escaped. Left raw, "<01:30:00>" would break the XML.
    EXPECT_EQ(post.body, QByteArray("<timelog><effort>1.50</effort><description>R&amp;D "
                                    "&lt;01:30:00&gt; at 01:30:00</description></timelog>"));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(FixxPosterTest, EffortIsTheSecondsAsHoursWithTwoDecimals)
{
    storePassword();
    answerPost(200, "<ok/>");
    // The value is rounded, not cut off: 17 / 3600 is 0.0047 and gives 0.00, 30 / 3600 is 0.0083
    // and gives 0.01, and 59 / 3600 is 0.0164 and gives 0.02. Zero seconds are posted as well.
    const QPair<quint64, QString> cases[] = {
        {0, QStringLiteral("0.00")},    {17, QStringLiteral("0.00")},
        {30, QStringLiteral("0.01")},   {59, QStringLiteral("0.02")},
        {5400, QStringLiteral("1.50")}, {360000, QStringLiteral("100.00")}};
    for (const auto& [seconds, effort] : cases) {
        ZRHeartbeat::setCurrentTime(seconds);
        service.clearRequests();
        // A title without a placeholder is sent as it stands, which leaves the effort as the only
        // changing part of the body.
        EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("no placeholder"))));
        ASSERT_EQ(service.requests().size(), 1);
        EXPECT_EQ(service.requests().first().body,
                  QStringLiteral("<timelog><effort>%1</effort><description>no placeholder"
                                 "</description></timelog>")
                      .arg(effort)
                      .toUtf8())
            << seconds;
    }
}

TEST_F(FixxPosterTest, TheIssueIdIsOnePathSegment)
{
    storePassword();
    QVariantMap odd = setup();
    // Unescaped, the slashes and dots would lead to another resource, the question mark would
    // start a query and the number sign would cut off the rest.
    odd.insert(QStringLiteral("issue"), QStringLiteral("7/../x?y#z"));
    // False only because no answer is registered for this path; the request itself is sent and
    // checked below.
    EXPECT_FALSE(plugin->postWithDictionary(odd));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().target,
              QStringLiteral("/api/issues/7%2F..%2Fx%3Fy%23z/timelogs"));
}

// An address becomes a base URL ending in exactly one slash, or an empty string when it is not a
// plain host with an optional port and path.
TEST_F(FixxPosterTest, TheAddressGivesTheTrackersBaseURL)
{
    const QPair<QString, QString> cases[] = {
        {QStringLiteral("fixx.example.com"), QStringLiteral("https://fixx.example.com/")},
        {QStringLiteral("fixx.example.com:8443/tracker/"),
         QStringLiteral("https://fixx.example.com:8443/tracker/")},
        {QStringLiteral("localhost:8080"), QStringLiteral("http://localhost:8080/")},
        {QStringLiteral("127.0.0.1:9/a/b"), QStringLiteral("http://127.0.0.1:9/a/b/")},
        {QStringLiteral("http://fixx.example.com"), QString()},
        {QStringLiteral("ann@fixx.example.com"), QString()},
        {QStringLiteral("fixx.example.com/x?y=1"), QString()},
        {QStringLiteral("fixx.example.com/#top"), QString()},
        {QStringLiteral("fixx example.com"), QString()},
        {QString(), QString()}};
    for (const auto& [address, base] : cases)
        EXPECT_EQ(QVFixxService::baseURLForAddress(address), base) << address.toStdString();
}

TEST_F(FixxPosterTest, ATrackerBelowAPathOrAtNoAddress)
{
    storePassword();
    service.answer(QStringLiteral("POST"), QStringLiteral("/tracker/api/issues/72/timelogs"), 200,
                   "<ok/>");
    QVariantMap below = setup();
    // The path in the address goes before the API path, giving /tracker/api/issues/72/timelogs.
    below.insert(QStringLiteral("address"), service.domain() + QStringLiteral("/tracker"));
    EXPECT_TRUE(plugin->postWithDictionary(below));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().path, QStringLiteral("/tracker/api/issues/72/timelogs"));

    service.clearRequests();
    // None of these gives a base URL, so the post has to fail before sending anything. Were the
    // first one accepted, its question mark would turn the API path into a mere query.
    for (const QString& address :
         {QStringLiteral("evil.example/x?"), QStringLiteral("a b"), QString()}) {
        below.insert(QStringLiteral("address"), address);
        EXPECT_FALSE(plugin->postWithDictionary(below)) << address.toStdString();
    }
    // Looked at once after the loop, which covers all three addresses, since the requests were
    // cleared before it.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(FixxPosterTest, PostSendsNothingWhenTheKeychainCannotBeReadWithUnavailableInMemoryKeychain)
{
    storePassword();
    keychain.setUnavailable(QStringLiteral("No keychain service is running."));
    // Nothing reads this variable. It is constructed after the keychain was made unavailable, so
    // the services are set up with the keychain in that state.
    const velmora::PlatformServices noKeyring(keychain, authorizer, alerts);
    // Without a readable password no request may go out, not even one without credentials, and the
    // user gets a single alert.
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    EXPECT_TRUE(service.requests().isEmpty());
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText, QStringLiteral("Could not use the keyring."));
}

// Follows a stored setup into the view: the project list, the issues of the stored project, both
// selections and the fields.
TEST_F(FixxPosterTest, LoadingListsOpenProjectsAndIssuesAndSelectsTheStoredOnes)
{
    storePassword();
    answerLists();
    // The second load has to give the same lists and selections as the first, which it would not
    // if entries were appended to those already there.
    for (int load = 0; load < 2; ++load) {
        service.clearRequests();
        plugin->loadFromDictionary(setup());
        // Project 3 is missing because it is archived, and issue 71 below because it is closed.
        EXPECT_EQ(titles(popUp(QStringLiteral("_projectsPopupButton"))),
                  (QStringList{QStringLiteral("Website=1"), QStringLiteral("Mobile & Tablet=2"),
                               QStringLiteral("Support=4")}));
        EXPECT_EQ(
            titles(popUp(QStringLiteral("_issuesPopupButton"))),
            (QStringList{QStringLiteral("Login fails=70"), QStringLiteral("Slow <search>=72")}));
        EXPECT_EQ(selectedId(popUp(QStringLiteral("_projectsPopupButton"))), QStringLiteral("2"));
        EXPECT_EQ(selectedId(popUp(QStringLiteral("_issuesPopupButton"))), QStringLiteral("72"));

        const QList<RecordedRequest> requests = service.requests();
        // One request for each list, the second naming the selected project 2.
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests.at(0).target, QStringLiteral("/api/projects"));
        EXPECT_EQ(requests.at(1).target, QStringLiteral("/api/projects/2/issues"));
        for (const RecordedRequest& request : requests) {
            EXPECT_EQ(request.method, QStringLiteral("GET"));
            EXPECT_EQ(request.header(QStringLiteral("authorization")),
                      basic(QStringLiteral("ann:tracker-pa55")));
            // The lists ask for no type of their own: the header is either absent or the catch-all
            // that an HTTP client adds by itself.
            EXPECT_TRUE(request.header(QStringLiteral("accept")).isEmpty() ||
                        request.header(QStringLiteral("accept")) == QStringLiteral("*/*"))
                << request.header(QStringLiteral("accept")).toStdString();
        }
    }
    EXPECT_EQ(field(QStringLiteral("_titleField"))->text(), QStringLiteral("Worked %@"));
    EXPECT_EQ(field(QStringLiteral("_addressField"))->text(), service.domain());
    EXPECT_EQ(field(QStringLiteral("_usernameField"))->text(), QStringLiteral("ann"));
    EXPECT_EQ(field(QStringLiteral("_passwordField"))->text(), QStringLiteral("tracker-pa55"));
    EXPECT_EQ(field(QStringLiteral("_passwordField"))->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(plugin->validateDataConsistency());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// Whatever goes wrong with a list, the pop-up stays empty, the setup does not validate and the
// user sees no alert.
TEST_F(FixxPosterTest, AListThatFailsLeavesItsPopUpEmptySilently)
{
    storePassword();
    struct Case
    {
        const char* what;
        int status;
        QByteArray body;
    };
    // The first two cases carry a perfectly good list, so it is the status that rules them out:
    // anything but 200 counts as no list, even 201. The others arrive with 200 and fail on their
    // content.
    const Case cases[] = {{"error status", 500, Projects},
                          {"created, not a list", 201, Projects},
                          {"garbage", 200, "{\"project\": [ {\"id\": 1,"},
                          {"an HTML page", 200, "<html><body>Login</body></html>"},
                          {"no project member", 200, R"({"projects":[{"id":1,"name":"x"}]})"},
                          {"project is no array", 200, R"({"project":{"id":1,"name":"x"}})"}};
    for (const Case& c : cases) {
        service.answer(QStringLiteral("GET"), QStringLiteral("/api/projects"), c.status, c.body,
                       QStringLiteral("application/json"));
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp(QStringLiteral("_projectsPopupButton"))->count(), 0) << c.what;
        EXPECT_FALSE(plugin->validateDataConsistency()) << c.what;
    }
    // The answers are good again, so only the delay of 5 seconds against the cap of 0.3 can leave
    // the lists empty.
    answerLists();
    service.delayAnswers(5s);
    ZRURLConnection::setTimeoutCap(0.3);
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp(QStringLiteral("_projectsPopupButton"))->count(), 0);
    EXPECT_EQ(popUp(QStringLiteral("_issuesPopupButton"))->count(), 0);
    // Alerts are not cleared on the way, so this covers all the loads above.
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(FixxPosterTest, AProjectIdThatIsNoNumberListsTheIssuesOfProjectZero)
{
    // Needed here because no dictionary is loaded: the test fills in the controls itself.
    plugin->setupView();
    field(QStringLiteral("_addressField"))->setText(service.domain());
    field(QStringLiteral("_usernameField"))->setText(QStringLiteral("bob"));
    field(QStringLiteral("_passwordField"))->setText(QStringLiteral("typed"));
    // Puts an entry with the id "abc" in place, since the refresh of the issues takes the project
    // id from the selected entry.
    fill(popUp(QStringLiteral("_projectsPopupButton")),
         {{QStringLiteral("Odd"), QStringLiteral("abc")}});
    // Text that is no number becomes 0 in the path, and the request is sent all the same.
    clickRefresh(QStringLiteral("_issuesPopupButton"));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().target, QStringLiteral("/api/projects/0/issues"));
    // No password is stored for bob, so the refresh has to use the one typed into the field.
    EXPECT_EQ(service.requests().first().header(QStringLiteral("authorization")),
              basic(QStringLiteral("bob:typed")));
}

TEST_F(FixxPosterTest, TheRecordedProjectsPageIsNoJSONList)
{
    const QString path = QStringLiteral("fixx/projects_doc.xml");
    const QByteArray sample = recordedSample(path);
    // Leaves the test here when the sample is not available.
    if (sample.isEmpty())
        GTEST_SKIP() << missingSample(path);
    storePassword();
    service.answer(QStringLiteral("GET"), QStringLiteral("/api/projects"), 200, sample);
    plugin->loadFromDictionary(setup());
    // The sample is XML and arrives with 200, so it fails as JSON and leaves the list empty, just
    // like garbage.
    EXPECT_EQ(popUp(QStringLiteral("_projectsPopupButton"))->count(), 0);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// Saving returns the dictionary without the password and puts the password into the keychain.
TEST_F(FixxPosterTest, SavingWritesTheSetupAndThePasswordUnderTheLoginAlone)
{
    storePassword();
    answerLists();
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(), setup());

    // The address changes along with the password, and the item below is still found under the
    // same key, so the address plays no part in it.
    field(QStringLiteral("_passwordField"))->setText(QStringLiteral("changed"));
    field(QStringLiteral("_addressField"))->setText(QStringLiteral("other.example.com"));
    plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLFixxann"), QStringLiteral("ann")).password,
              QStringLiteral("changed"));

    // With the pop-ups emptied, both ids are saved as empty strings, and the dictionary keeps its
    // six keys.
    plugin->clearView();
    field(QStringLiteral("_titleField"))->setText(QStringLiteral("t"));
    const QVariantMap empty = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(empty.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(empty.value(QStringLiteral("issue")), QString(""));
    EXPECT_EQ(empty.value(QStringLiteral("type")), QStringLiteral("fixx"));
    EXPECT_EQ(empty.size(), 6);
}

TEST_F(FixxPosterTest, ValidationNeedsEveryFieldAndBothSelections)
{
    storePassword();
    answerLists();
    for (const char* name : {"_titleField", "_addressField", "_usernameField", "_passwordField"}) {
        // A fresh load undoes the previous pass, so each check misses exactly one value and starts
        // from a setup that validates.
        plugin->loadFromDictionary(setup());
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(QString::fromLatin1(name))->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    for (const char* name : {"_projectsPopupButton", "_issuesPopupButton"}) {
        plugin->loadFromDictionary(setup());
        popUp(QString::fromLatin1(name))->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
}

// Two passwords are in play, the stored one used for loading and the typed one used for the post,
// and neither may show in the log.
TEST_F(FixxPosterTest, TheLogShowsTheAnswerButNoPassword)
{
    enableLogging();
    storePassword(QStringLiteral("S3cret-Tracker"));
    answerLists();
    answerPost(200, "<timelog><id>9</id></timelog>");
    plugin->loadFromDictionary(setup());
    field(QStringLiteral("_passwordField"))->setText(QStringLiteral("N3w-Tracker"));
    // The argument is evaluated first, so the new password is in the keychain by the time the post
    // reads it from there.
    EXPECT_TRUE(plugin->postWithDictionary(plugin->mutableDictionaryWithCurrentSetup()));
    const QString log = loggedLines().join(u'\n');
    // The body of the answer is logged, which also proves that logging was on while the secrets
    // were in use.
    EXPECT_TRUE(log.contains(
        QStringLiteral("QVFixxPoster: Received back data <timelog><id>9</id></timelog>")))
        << log.toStdString();
    // The last entry is the login in Base64, the form it takes in the Authorization header, from
    // which the password could be read back.
    for (const QString& secret : {QStringLiteral("S3cret-Tracker"), QStringLiteral("N3w-Tracker"),
                                  QString::fromLatin1(QByteArray("ann:N3w-Tracker").toBase64())})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

// The client's operations beyond the two lists the setup view uses.
TEST_F(FixxPosterTest, EachResourceGoesToItsPathWithItsMethod)
{
    // The quotes inside the text show that the value is escaped when it is written as JSON.
    const QJsonValue object(QJsonObject{{QStringLiteral("text"), QStringLiteral("a \"b\"")}});
    struct Case
    {
        // Each row wraps one call on the client, so a single loop can run methods with quite
        // different parameters.
        std::function<void(fixxApiObjectMapper&)> call;
        const char* method;
        const char* target;
    };
    // Deletes take the id of the item first and that of the issue second, the reverse of their
    // order in the path: (3, 8) gives issues/8/comments/3. Query strings are joined with
    // ampersands, and an empty list adds no question mark. Asking for one user by id requests the
    // whole user list, whereas a user name becomes a single escaped path segment.
    const Case cases[] = {
        {[](auto& c) { c.getAllProjects(); }, "GET", "/api/projects"},
        {[](auto& c) { c.getProjectWithId(5); }, "GET", "/api/projects/5"},
        {[&](auto& c) { c.createProjectFromObject(object); }, "POST", "/api/projects"},
        {[&](auto& c) { c.updateProject(5, object); }, "PUT", "/api/projects/5"},
        {[](auto& c) { c.getAllResolutionsForProjectWithId(5); }, "GET",
         "/api/projects/5/resolutions"},
        {[](auto& c) { c.getAllIssueTypesForProjectWithId(5); }, "GET",
         "/api/projects/5/issue-types"},
        {[](auto& c) { c.getAllAreasForProjectWithId(5); }, "GET", "/api/projects/5/areas"},
        {[](auto& c) { c.getAllVersionsForProjectWithId(5); }, "GET", "/api/projects/5/versions"},
        {[](auto& c) { c.getReleasedVersionsForProjectWithId(5); }, "GET",
         "/api/projects/5/versions?type=fixfor"},
        {[](auto& c) { c.getAllIssuesForProjectWithId(5); }, "GET", "/api/projects/5/issues"},
        {[](auto& c) {
             c.getAllIssuesWithQuerystrings({QStringLiteral("a=1"), QStringLiteral("b=2")});
         },
         "GET", "/api/issues?a=1&b=2"},
        {[](auto& c) { c.getAllIssuesWithQuerystrings({}); }, "GET", "/api/issues"},
        {[](auto& c) { c.getIssueWithId(8); }, "GET", "/api/issues/8"},
        {[&](auto& c) { c.createIssueFromObject(object); }, "POST", "/api/issues"},
        {[&](auto& c) { c.updateIssueWithId(8, object); }, "PUT", "/api/issues/8"},
        {[](auto& c) { c.getAllCommentsForIssueWithId(8); }, "GET", "/api/issues/8/comments"},
        {[&](auto& c) { c.addCommentToIssueWithId(8, object); }, "POST", "/api/issues/8/comments"},
        {[](auto& c) { c.deleteCommentWithId(3, 8); }, "DELETE", "/api/issues/8/comments/3"},
        {[](auto& c) { c.getAllTimelogsForIssueWithId(8); }, "GET", "/api/issues/8/timelogs"},
        {[&](auto& c) { c.addTimelogToIssueWithId(8, object); }, "POST", "/api/issues/8/timelogs"},
        {[](auto& c) { c.deleteTimelogWithId(3, 8); }, "DELETE", "/api/issues/8/timelogs/3"},
        {[](auto& c) { c.getAllTagsForIssueWithId(8); }, "GET", "/api/issues/8/tags"},
        {[&](auto& c) { c.addTagToIssueWithId(8, object); }, "POST", "/api/issues/8/tags"},
        {[](auto& c) { c.deleteTagWithId(3, 8); }, "DELETE", "/api/issues/8/tags/3"},
        {[](auto& c) { c.getAllChangelogsForIssueWithId(8); }, "GET", "/api/issues/8/changelogs"},
        {[](auto& c) { c.getAllUsers(); }, "GET", "/api/users"},
        {[](auto& c) { c.getUserWithId(4); }, "GET", "/api/users"},
        {[](auto& c) { c.getUserWithUsername(QStringLiteral("ann o/k")); }, "GET",
         "/api/users/ann%20o%2Fk"},
        {[](auto& c) { c.getUsersForProjectWithId(5); }, "GET", "/api/projects/5/users"},
        {[](auto& c) { c.getClientsForProjectWithId(5); }, "GET", "/api/projects/5/clients"},
        {[](auto& c) { c.getUsersWatchingIssueWithId(8); }, "GET", "/api/issues/8/watchers"},
        {[](auto& c) { c.getAllPriorities(); }, "GET", "/api/priorities"},
        {[](auto& c) { c.getPriorityWithId(2); }, "GET", "/api/priorities/2"},
    };
    fixxApiObjectMapper tracker = client();
    for (const Case& c : cases) {
        // Each row has to send exactly one request. No answers are registered, as only the
        // outgoing side is compared here.
        service.clearRequests();
        c.call(tracker);
        ASSERT_EQ(service.requests().size(), 1) << c.target;
        const RecordedRequest sent = service.requests().first();
        EXPECT_EQ(sent.method, QString::fromLatin1(c.method)) << c.target;
        EXPECT_EQ(sent.target, QString::fromLatin1(c.target));
        EXPECT_EQ(sent.header(QStringLiteral("authorization")), basic(QStringLiteral("ann:pw")))
            << c.target;
        // Reads have no body and no JSON headers to check, so the rest of the loop is for POST,
        // PUT and DELETE.
        if (sent.method == QLatin1String("GET")) {
            EXPECT_TRUE(sent.body.isEmpty()) << c.target;
            continue;
        }
        // Sends and deletes declare JSON.
        EXPECT_EQ(sent.header(QStringLiteral("accept")),
                  QStringLiteral("application/vnd.tender-v1+json"))
            << c.target;
        EXPECT_EQ(sent.header(QStringLiteral("content-type")), QStringLiteral("application/json"))
            << c.target;
        // JSON goes out in compact form, without spaces or line breaks. A delete declares JSON too
        // but has an empty body.
        EXPECT_EQ(sent.body, sent.method == QLatin1String("DELETE")
                                 ? QByteArray()
                                 : QByteArray(R"({"text":"a \"b\""})"))
            << c.target;
    }
}

// Reads give an optional value and sends give a status. A call the client refuses by itself
// returns a fixed code and sends nothing.
TEST_F(FixxPosterTest, TheClientAnswersAndRefusesAsItsKindsSay)
{
    service.answer(QStringLiteral("GET"), QStringLiteral("/api/users"), 200,
                   R"({"user":[{"id":3,"name":"bob"},{"id":4,"name":"ann"}]})",
                   QStringLiteral("application/json"));
    service.answer(QStringLiteral("POST"), QStringLiteral("/api/issues/8/tags"), 201, "{}");
    fixxApiObjectMapper tracker = client();

    // The client picks the user with this id out of the whole list. User 4 stands second, so
    // taking the first entry would give "bob".
    const std::optional<QJsonValue> ann = tracker.getUserWithId(4);
    ASSERT_TRUE(ann.has_value());
    EXPECT_EQ(ann->toObject().value(QStringLiteral("name")).toString(), QStringLiteral("ann"));
    // The list arrives, but no user in it has the id 5, so there is no value.
    EXPECT_FALSE(tracker.getUserWithId(5).has_value());
    // A send returns the server's own status, and its value may be any JSON value, not just an
    // object.
    EXPECT_EQ(tracker.addTagToIssueWithId(8, QJsonValue(true)), 201);
    EXPECT_EQ(tracker.getAllPriorities(), std::nullopt); // the double's 404 page
    // Starts afresh, so that the check for no requests further down covers only the refused calls.
    service.clearRequests();

    // Placeholders that do not match the ids, and unknown methods, reach no server.
    const QList<qint64> two{1, 2};
    // One placeholder with two ids is refused, and so is one without any: the numbers have to
    // match exactly.
    EXPECT_FALSE(tracker.requestObjectForApiExtension(QStringLiteral("api/projects/#1"), two));
    EXPECT_FALSE(tracker.requestObjectForApiExtension(QStringLiteral("api/projects/#1"), {}));
    // For sends, a mismatch of ids gives 404 as if the server had said so, although nothing was
    // sent.
    EXPECT_EQ(tracker.sendObject(QJsonValue(1), QStringLiteral("api/projects/#1"), two,
                                 QStringLiteral("PUT")),
              404);
    // Here the ids match, so the -1 is due to the method alone. DELETE is refused below in the
    // same way, as deletes have a method of their own.
    EXPECT_EQ(tracker.sendObject(QJsonValue(1), QStringLiteral("api/projects/#1"), {1},
                                 QStringLiteral("GET")),
              -1);
    EXPECT_EQ(
        tracker.sendObject(QJsonValue(1), QStringLiteral("api/projects"), QStringLiteral("DELETE")),
        -1);
    // Two placeholders but one id, which gives the same 404 as for sends.
    EXPECT_EQ(tracker.deleteObjectForApiExtension(QStringLiteral("api/issues/#1/tags/#2"), {1}),
              404);
    // Returns 0 and sends nothing, as the check below confirms.
    EXPECT_EQ(tracker.subscribeUserWithId(4, 8), 0);
    EXPECT_TRUE(service.requests().isEmpty());

    // Placeholders count from one: #1 takes the first id, 7, and #2 the second, 9.
    EXPECT_EQ(fixxApiObjectMapper::pathWithIds(QStringLiteral("a/#1/b/#2"), {7, 9}),
              QStringLiteral("a/7/b/9"));
    // JSON does not tell 12 from 12.0, so both read "12", and a long id is written out in full
    // without an exponent. Text is taken as it is, while a boolean or null gives an empty string.
    const QPair<QJsonValue, QString> ids[] = {
        {QJsonValue(12), QStringLiteral("12")},
        {QJsonValue(12.0), QStringLiteral("12")},
        {QJsonValue(1234567890123.0), QStringLiteral("1234567890123")},
        {QJsonValue(QStringLiteral("X-7")), QStringLiteral("X-7")},
        {QJsonValue(true), QString()},
        {QJsonValue(), QString()}};
    for (const auto& [value, text] : ids)
        EXPECT_EQ(fixxApiObjectMapper::identifierText(value), text);

    // A send to a server that does not answer: no status.
    service.delayAnswers(5s);
    ZRURLConnection::setTimeoutCap(0.3);
    // 0 stands for no answer at all, which keeps a time-out apart from a real status and from the
    // -1 of a refused method.
    EXPECT_EQ(tracker.createIssueFromObject(QJsonValue(QJsonObject{})), 0);
}
