/*
 * Tests the ActiveCollab plug-in through its posting and settings calls, with a local service
 * double answering its HTTP requests. Posting takes two requests to the same script: a GET that
 * finds the token owner's user ID, then a POST with the time record as a form. Loading the
 * settings view takes one GET for the project list. Tests store a token and script the answers
 * first, then call the plug-in and check the recorded requests, the view's fields or the log. As
 * both GETs share a path, the answer scripted last decides what the next GET receives.
 */
#include "PostFailures.h"

#include "ZRHeartbeat.h"

#include <QDate>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {
// The address holds two numbers, 1 and 42, so taking the wrong one as the user ID shows in the
// form.
const QByteArray Info = "<info><api_version>2.0</api_version>"
                        "<logged_user>http://orbit.example/people/1/users/42</logged_user></info>";
// The first name is in CDATA with a bare ampersand, the second is plain text, so both ways of
// writing a name are read.
const QByteArray TwoProjects = "<projects>"
                               "<project><id>5</id><name><![CDATA[R&D]]></name></project>"
                               "<project><id>6</id><name>Shop</name></project>"
                               "</projects>";
} // namespace

// The ActiveCollab plug-in against a service double standing in for the hosted account
// "orbit" (its domain text ".localhost:PORT") or for an installation of the user's own.
class ActiveCollabPosterTest : public PosterFixture
{
protected:
    ActiveCollabPosterTest() : PosterFixture("ActiveCollab", VELMORA_ACTIVECOLLAB_PLUGIN) {}

    // Starts with the dot, so that the account name followed by this text is the complete host.
    QString domain() const { return u'.' + service.domain(); }
    // The project is the second in TwoProjects and the billing index is 2, so a selection that
    // merely fell back to the first entry would be noticed.
    QVariantMap setup(const QString& title = QStringLiteral("Worked %@")) const
    {
        return {{QStringLiteral("type"), QStringLiteral("ActiveCollab")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("project"), QStringLiteral("6")},
                {QStringLiteral("billing"), 2},
                {QStringLiteral("domain"), domain()}};
    }
    // The secret is filed under "QVVL" plus the account text, so another account text needs a
    // token stored for it too. The default token holds +, / and =, which have to be escaped in a
    // query.
    void storeToken(const QString& account = QStringLiteral("orbit"),
                    const QString& token = QStringLiteral("42-t0k+en/="))
    {
        storeSecret(QStringLiteral("QVVL") + account, account, token);
    }
    // Only the method tells the token owner lookup (GET) from the post (POST) on the one
    // script; the projects are a GET as well and are answered separately.
    void answerPost(int status = 200, const QByteArray& info = Info)
    {
        // The lookup answers 200 whatever status is passed; status applies to the POST alone.
        service.answer(QStringLiteral("GET"), QStringLiteral("/api.php"), 200, info);
        service.answer(QStringLiteral("POST"), QStringLiteral("/api.php"), status, "<ok/>");
    }
    void answerProjects(int status = 200, const QByteArray& projects = TwoProjects)
    {
        // Takes the place of the token owner's answer, so a test that posts after loading the
        // projects has to call answerPost() again.
        service.answer(QStringLiteral("GET"), QStringLiteral("/api.php"), status, projects);
    }
    // Keeps the order of the requests, so last() is the newest post even when a test posts in a
    // loop.
    QList<RecordedRequest> posts() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : service.requests()) {
            if (request.method == QLatin1String("POST"))
                found.append(request);
        }
        return found;
    }
    // Builds the expected body byte for byte, including the order of the fields. userID, hours,
    // body and billing go in as given, so callers pass them already percent-encoded.
    static QByteArray form(const QByteArray& userID, const QByteArray& hours,
                           const QByteArray& body, const QByteArray& billing, const QDate& day)
    {
        return "submitted=submitted&time%5Buser_id%5D=" + userID + "&time%5Bvalue%5D=" + hours +
               "&time%5Brecord_date%5D=" + day.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() +
               "&time%5Bbody%5D=" + body + "&time%5Bbillable_status%5D=" + billing;
    }

    // What the shared post failures need.
    void readyToPost()
    {
        storeToken();
        answerPost();
    }
    // Leaves the GET answer as it is, so the token owner lookup from readyToPost() still succeeds
    // and the failure lies in the post.
    void answerPostWith(int status, const QByteArray& body)
    {
        service.answer(QStringLiteral("POST"), QStringLiteral("/api.php"), status, body);
    }
    // Any 2xx status counts as posted; a redirect such as 302 does not.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {302, false}, {403, false}, {500, false}}, "<ok/>"};
};
INSTANTIATE_TYPED_TEST_SUITE_P(ActiveCollab, PostFailures, ActiveCollabPosterTest);

TEST_F(ActiveCollabPosterTest, PostLooksUpTheTokenOwnerThenSendsTheForm)
{
    storeToken();
    answerPost(201);
    // 5400 seconds are 1.5 hours: "1.500000" in the hours field and 01:30:00 where the title has
    // %@.
    ZRHeartbeat::setCurrentTime(5400);
    // The day is read before and after the post, and either is accepted below, so the test also
    // passes when midnight falls in between.
    const QDate before = QDate::currentDate();
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D = 1+1 at 100% (%@)"))));
    const QDate after = QDate::currentDate();

    const QList<RecordedRequest> requests = service.requests();
    ASSERT_EQ(requests.size(), 2);
    const RecordedRequest& info = requests.at(0);
    EXPECT_EQ(info.method, QStringLiteral("GET"));
    EXPECT_EQ(info.path, QStringLiteral("/api.php"));
    // Compared in its raw form: an unescaped + in the token would be read as a space by the
    // server.
    EXPECT_EQ(info.query, QStringLiteral("path_info=%2Finfo&token=42-t0k%2Ben%2F%3D"));
    EXPECT_EQ(info.header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));

    const RecordedRequest& post = requests.at(1);
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    EXPECT_EQ(post.path, QStringLiteral("/api.php"));
    EXPECT_EQ(queryValue(post, QStringLiteral("path_info")),
              QStringLiteral("/projects/6/time/add"));
    EXPECT_EQ(queryValue(post, QStringLiteral("token")), QStringLiteral("42-t0k+en/="));
    EXPECT_EQ(post.header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));
    EXPECT_EQ(post.header(QStringLiteral("content-type")),
              QStringLiteral("application/x-www-form-urlencoded"));
    EXPECT_EQ(post.header(QStringLiteral("content-length")), QString::number(post.body.size()));
    // This is "R&D = 1+1 at 100% (01:30:00)" encoded. A bare & or = would split the form, and a
    // bare + would turn into a space.
    const QByteArray body = "R%26D%20%3D%201%2B1%20at%20100%25%20%2801%3A30%3A00%29";
    EXPECT_TRUE(post.body == form("42", "1.500000", body, "2", before) ||
                post.body == form("42", "1.500000", body, "2", after))
        << post.body.constData();
}

TEST_F(ActiveCollabPosterTest, PostsTheClocksSecondsAsHours)
{
    storeToken();
    answerPost();
    // One second is 1/3600 = 0.00027777... hours, rounded to 0.000278 at six decimals; 360000
    // seconds give 100 hours, so hours run past a day.
    const QPair<quint64, QByteArray> cases[] = {
        {0, "0.000000"}, {1, "0.000278"}, {5400, "1.500000"}, {360000, "100.000000"}};
    for (const auto& [seconds, hours] : cases) {
        ZRHeartbeat::setCurrentTime(seconds);
        EXPECT_TRUE(plugin->postWithDictionary(setup()));
        // The & on both sides pins the whole value, so extra digits would fail the check.
        EXPECT_TRUE(posts().last().body.contains("&time%5Bvalue%5D=" + hours + "&")) << seconds;
    }
}

TEST_F(ActiveCollabPosterTest, TheUserIdIsTheLastSegmentOfTheLoggedUser)
{
    storeToken();
    // The same kind of address in four spellings: plain, with percent-encoded slashes, inside a
    // default XML namespace, and as CDATA surrounded by white space. The IDs differ, so a value
    // left from the previous round cannot pass.
    const QPair<QByteArray, QByteArray> cases[] = {
        {Info, "42"},
        {"<info><logged_user>http:%2F%2Forbit.example%2Fpeople%2F1%2Fusers%2F7</logged_user>"
         "</info>",
         "7"},
        {"<info xmlns=\"http://activecollab.example/api\"><logged_user>"
         "http://orbit.example/people/3/users/9</logged_user></info>",
         "9"},
        {"<info>\n  <logged_user>\n    <![CDATA[http://orbit.example/people/1/users/11]]>\n"
         "  </logged_user>\n</info>",
         "11"},
    };
    for (const auto& [info, userID] : cases) {
        // Scripts the lookup anew for each case; the post that follows has to carry the ID from
        // this answer.
        answerPost(200, info);
        EXPECT_TRUE(plugin->postWithDictionary(setup()));
        EXPECT_TRUE(
            posts().last().body.startsWith("submitted=submitted&time%5Buser_id%5D=" + userID + "&"))
            << posts().last().body.constData();
    }
}

TEST_F(ActiveCollabPosterTest, ReadsTheRecordedTokenOwner)
{
    // The recording is optional: without it the test is skipped, not failed. Its token owner is
    // user 1.
    const QByteArray recorded = ServiceDouble::fixture(QStringLiteral("ActiveCollab/info.xml"));
    if (recorded.isEmpty())
        GTEST_SKIP() << "the recorded ActiveCollab/info.xml is not in "
                     << ServiceDouble::fixturesFolder().toStdString();
    storeToken();
    answerPost(200, recorded);
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    EXPECT_TRUE(posts().last().body.startsWith("submitted=submitted&time%5Buser_id%5D=1&"));
}

TEST_F(ActiveCollabPosterTest, AFailedTokenOwnerLookupSendsNoForm)
{
    storeToken();
    struct Case
    {
        const char* what;
        int status;
        QByteArray info;
        std::chrono::milliseconds delay;
    };
    // The time-out case carries the valid Info, so its delay is the one thing that can make it
    // fail.
    const Case cases[] = {
        {"refused", 401, "<html><body>Invalid token</body></html>", 0ms},
        {"no logged user", 200, "<info><api_version>2.0</api_version></info>", 0ms},
        {"garbage", 200, "\x01\x02 not xml", 0ms},
        {"empty", 200, "", 0ms},
        {"time-out", 200, Info, 5s},
    };
    for (const Case& c : cases) {
        // The POST is scripted to succeed, so a plug-in that went on after a failed lookup would
        // return true. The GET answer is then replaced by the failing one.
        answerPost(200, c.info);
        service.answer(QStringLiteral("GET"), QStringLiteral("/api.php"), c.status, c.info);
        service.delayAnswers(c.delay);
        // With the cap at 0.3 seconds the answer delayed by 5 seconds times out early; the other
        // cases get 2 seconds.
        ZRURLConnection::setTimeoutCap(c.delay.count() ? 0.3 : 2.0);
        EXPECT_FALSE(plugin->postWithDictionary(setup())) << c.what;
    }
    // Requests are not cleared in the loop, so this covers all five cases at once.
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(ActiveCollabPosterTest, AnInstallationOfTheUsersOwnIsReachedByItsWholeHostName)
{
    // The account text is the whole host name and the domain is emptied.
    const QString ownHost = accountHost(QStringLiteral("pm"));
    // The token is looked up by the account text, which is the whole host name here.
    storeToken(ownHost);
    answerPost();
    QVariantMap own = setup();
    own.insert(QStringLiteral("address"), ownHost);
    // An empty domain is not the same as a missing one: empty adds nothing to the account text,
    // while a missing key falls back to the setting, as tested below.
    own.insert(QStringLiteral("domain"), QString());
    EXPECT_TRUE(plugin->postWithDictionary(own));
    ASSERT_EQ(service.requests().size(), 2);
    // Both the lookup and the form must go to that host.
    for (const RecordedRequest& request : service.requests())
        EXPECT_EQ(request.header(QStringLiteral("host")), ownHost);

    // Without a stored domain, the hosted service's domain (a setting) is used.
    storeToken();
    // Drops the two requests to the other host, so the count below is for this post alone.
    service.clearRequests();
    QVariantMap hosted = setup();
    hosted.remove(QStringLiteral("domain"));
    EXPECT_TRUE(plugin->postWithDictionary(hosted));
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests().first().header(QStringLiteral("host")),
              accountHost(QStringLiteral("orbit")));

    // An account text that would change the path or the host reaches no server.
    service.clearRequests();
    // In a URL, / and ? would end the host and begin a path or query, a space is not allowed in a
    // host, and @ would turn "ann" into user information with "orbit" as the host.
    for (const QString& account :
         {QStringLiteral("evil.example/x?"), QStringLiteral("a b"), QStringLiteral("ann@orbit")}) {
        QVariantMap bad = setup();
        bad.insert(QStringLiteral("address"), account);
        EXPECT_FALSE(plugin->postWithDictionary(bad)) << account.toStdString();
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(ActiveCollabPosterTest, LoadingFetchesTheProjectsAndSelectsProjectAndBilling)
{
    storeToken();
    // The same two projects inside a default namespace and with the ampersand as an entity; both
    // lists must fill the pop-up alike.
    const QByteArray namespaced = "<projects xmlns=\"http://activecollab.example/api\">"
                                  "<project><id>5</id><name>R&amp;D</name></project>"
                                  "<project><id>6</id><name>Shop</name></project></projects>";
    for (const QByteArray& projects : {TwoProjects, namespaced}) {
        answerProjects(200, projects);
        // Cleared each round, so that the check for exactly one request holds for the second list
        // too.
        service.clearRequests();
        plugin->setupView();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(field("_postTitleField")->text(), QStringLiteral("Worked %@"));
        EXPECT_EQ(field("_postAddressField")->text(), QStringLiteral("orbit"));
        EXPECT_EQ(field("_domainField")->text(), domain());
        EXPECT_EQ(field("_postTokenField")->text(), QStringLiteral("42-t0k+en/="));
        EXPECT_EQ(field("_postTokenField")->echoMode(), QLineEdit::Password);
        // titles() gives each entry as name=id, which checks the visible text and the stored
        // project ID together.
        EXPECT_EQ(titles(popUp("_projectsPopupButton")),
                  (QStringList{QStringLiteral("R&D=5"), QStringLiteral("Shop=6")}));
        EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("6"));
        EXPECT_EQ(popUp("_billingPopupButton")->currentIndex(), 2);
        EXPECT_TRUE(plugin->validateDataConsistency());

        ASSERT_EQ(service.requests().size(), 1);
        const RecordedRequest list = service.requests().first();
        EXPECT_EQ(list.method, QStringLiteral("GET"));
        EXPECT_EQ(list.path, QStringLiteral("/api.php"));
        // The project list is asked for as "projects", without the leading slash that the lookup's
        // "/info" has.
        EXPECT_EQ(list.query, QStringLiteral("path_info=projects&token=42-t0k%2Ben%2F%3D"));
    }
    // Saving gives back the loaded dictionary unchanged, with the project as text and billing as a
    // number. The token is not part of it, as it lives in the secret store.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(), setup());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(ActiveCollabPosterTest, ReadsTheRecordedProjectList)
{
    const QByteArray recorded = ServiceDouble::fixture(QStringLiteral("ActiveCollab/projects.xml"));
    if (recorded.isEmpty())
        GTEST_SKIP() << "the recorded ActiveCollab/projects.xml is not in "
                     << ServiceDouble::fixturesFolder().toStdString();
    storeToken();
    answerProjects(200, recorded);
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    // The recording has a single project with ID 1. The setup asks for project 6, so the entry
    // selected below is the one the pop-up falls back to.
    ASSERT_EQ(popUp("_projectsPopupButton")->count(), 1);
    EXPECT_EQ(popUp("_projectsPopupButton")->itemText(0).trimmed(),
              QStringLiteral("First Project"));
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("1"));
}

TEST_F(ActiveCollabPosterTest, AListThatFailsLeavesThePopUpEmptyWithoutAMessage)
{
    storeToken();
    // The third case has a good status and list but comes after 5 seconds, past the 0.3 second cap
    // set below.
    const QPair<int, std::chrono::milliseconds> cases[] = {{500, 0ms}, {401, 0ms}, {200, 5s}};
    for (const auto& [status, delay] : cases) {
        answerProjects(status, TwoProjects);
        service.delayAnswers(delay);
        ZRURLConnection::setTimeoutCap(delay.count() ? 0.3 : 2.0);
        plugin->setupView();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0) << status;
        // The other fields are filled from the setup, so the missing project is what makes the
        // view incomplete.
        EXPECT_FALSE(plugin->validateDataConsistency());
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(ActiveCollabPosterTest, AMissingProjectLeavesTheFirstAndSavingKeepsEveryKey)
{
    storeToken();
    answerProjects();
    QVariantMap gone = setup();
    // Neither project in the list has ID 99, so the selection stays on the first, ID 5. Without a
    // billing key the pop-up stands at index 0.
    gone.insert(QStringLiteral("project"), QStringLiteral("99"));
    gone.remove(QStringLiteral("billing"));
    plugin->setupView();
    plugin->loadFromDictionary(gone);
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("5"));
    EXPECT_EQ(popUp("_billingPopupButton")->currentIndex(), 0);

    // With no entry left there is no project ID to save; the key must still be written, with an
    // empty text.
    popUp("_projectsPopupButton")->clear();
    popUp("_billingPopupButton")->setCurrentIndex(1);
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(saved.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(saved.value(QStringLiteral("billing")), QVariant(1));
    EXPECT_EQ(saved.value(QStringLiteral("domain")), domain());
    // QVariantMap keeps its keys sorted, so the expected list is alphabetical.
    EXPECT_EQ(saved.keys(), (QStringList{QStringLiteral("address"), QStringLiteral("billing"),
                                         QStringLiteral("domain"), QStringLiteral("project"),
                                         QStringLiteral("title"), QStringLiteral("type")}));
}

TEST_F(ActiveCollabPosterTest, ClearingResetsTheDomainAndKeepsTheBillingStatus)
{
    storeToken();
    answerProjects();
    plugin->clearView(); // before the view exists: nothing
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    plugin->clearView();
    for (const char* name : {"_postTitleField", "_postAddressField", "_postTokenField"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    EXPECT_EQ(field("_domainField")->text(), domain()); // the setting's domain, with its dot
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    // Still the index that loading the setup selected: clearing leaves this pop-up alone.
    EXPECT_EQ(popUp("_billingPopupButton")->currentIndex(), 2);

    for (const char* name : {"_postTitleField", "_postAddressField", "_postTokenField"}) {
        // Loaded again for each name, so that exactly one required field is empty when the view is
        // checked.
        plugin->loadFromDictionary(setup());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    plugin->loadFromDictionary(setup());
    field("_domainField")->clear();
    EXPECT_TRUE(plugin->validateDataConsistency()); // the domain is not tested
}

TEST_F(ActiveCollabPosterTest, TheTokenNeverReachesTheLog)
{
    enableLogging();
    // Made of characters that percent-encoding leaves alone, so the one search at the end finds
    // the token both as typed and as part of a query.
    const QString token = QStringLiteral("S3cretAC-T0ken");
    storeToken(QStringLiteral("orbit"), token);
    answerProjects();
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    // Puts the token owner's answer back in place of the projects, and fails the post so that what
    // is logged on a failure is searched as well.
    answerPost(500);
    // 60 seconds are 60/3600 = 0.016667 hours, the value expected in the logged data string.
    ZRHeartbeat::setCurrentTime(60);
    EXPECT_FALSE(plugin->postWithDictionary(setup()));

    const QString log = loggedLines().join(u'\n');
    // The address is expected in the log up to the script name; the query after it is where the
    // token travels.
    const QString url =
        QStringLiteral("http://%1/api.php").arg(accountHost(QStringLiteral("orbit")));
    for (const QString& line :
         {QStringLiteral("ZRActiveCollabPoster: ActiveCollab user ID: 42"),
          QStringLiteral("ZRActiveCollabPoster: ActiveCollab URL %1").arg(url),
          QStringLiteral("ZRActiveCollabPoster: ActiveCollab data string: "
                         "submitted=submitted&time%5Buser_id%5D=42&time%5Bvalue%5D=0.016667&")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << " not in\n" << log.toStdString();
    EXPECT_FALSE(log.contains(token)) << log.toStdString();
}
