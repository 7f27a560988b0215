/*
 * Drives the Freckle plug-in against a service double: a test stores a token in the keychain, sets
 * the answers, calls the plug-in, then checks the recorded requests, the widgets, the alerts or
 * the log. Answers are keyed by method and path and hold until replaced, so they must be set
 * before the call that sends the request. Recorded requests and shown alerts pile up in the
 * fixture, which is why the loops that count them clear them first. A setup dictionary normally
 * carries no token; the keychain supplies it under the account name.
 */
#include "PostFailures.h"

#include "ZRHeartbeat.h"

#include <QDate>

using namespace std::chrono_literals;

namespace {
// The project that setup() stores, 1344, is the second entry, so a pop-up that merely stayed on
// its first item fails the selection check. The escaped name must come out as "R&D".
const QByteArray TwoProjects =
    "<projects type=\"array\">"
    "<project><id type=\"integer\">1343</id><name>R&amp;D</name></project>"
    "<project><id type=\"integer\">1344</id><name>Shop</name></project>"
    "</projects>";
// The same two projects under a default namespace and without type attributes. Both forms must
// give identical pop-up items, so the ids and names have to stay equal to those above.
const QByteArray NamespacedProjects =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<projects xmlns=\"http://freckle.example/api\" type=\"array\">"
    "<project><id>1343</id><name>R&amp;D</name></project>"
    "<project><id>1344</id><name>Shop</name></project></projects>";
// Id 7 occurs in none of the other lists, so a pop-up that still shows "Old=7" proves that a later
// refresh changed nothing.
const QByteArray OneProject = "<projects><project><id>7</id><name>Old</name></project></projects>";
} // namespace

// The Freckle plug-in against a service double standing in for the account "orbit".
class FrecklePosterTest : public PosterFixture
{
protected:
    FrecklePosterTest() : PosterFixture("Freckle", VELMORA_FRECKLE_PLUGIN) {}

    // This is also what saving must produce: one test compares a saved setup with this whole map,
    // so a key added here has to be one that the plug-in writes. The token is left out for that
    // reason.
    static QVariantMap setup(const QString& title = QStringLiteral("Worked %@"))
    {
        return {{QStringLiteral("type"), QStringLiteral("Freckle")},
                {QStringLiteral("title"), title},
                {QStringLiteral("user"), QStringLiteral("ann@orbit.example")},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("project"), QStringLiteral("1344")}};
    }
    // The item name is a fixed prefix followed by the address "orbit", and the account is the
    // address again, not the e-mail of the user. Another address in a setup needs an item of its
    // own.
    void storeToken(const QString& token = QStringLiteral("fr3ckle-t0ken"))
    {
        storeSecret(QStringLiteral("QVVLFreckleorbit"), QStringLiteral("orbit"), token);
    }
    void answerProjects(int status, const QByteArray& body)
    {
        service.answer(QStringLiteral("GET"), QStringLiteral("/api/projects.xml"), status, body);
    }
    void answerPost(int status = 201, const QByteArray& body = "")
    {
        service.answer(QStringLiteral("POST"), QStringLiteral("/api/entries.xml"), status, body);
    }
    // Takes the latest post, so a loop can post repeatedly without clearing the requests. With
    // nothing posted it returns an empty array, which makes a comparison fail instead of reading
    // from an empty list.
    QByteArray postedBody() const
    {
        const QList<RecordedRequest> posts = requestsTo(QStringLiteral("/api/entries.xml"));
        return posts.isEmpty() ? QByteArray() : posts.last().body;
    }
    // The comparison is byte for byte, so the order of the elements and the single type attribute
    // count. The description goes in as given and must already be escaped by the caller.
    static QByteArray entry(const QByteArray& minutes, const QByteArray& description,
                            const QDate& day)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><entry><minutes>" + minutes +
               "</minutes><user>ann@orbit.example</user><project-id type=\"integer\">1344"
               "</project-id><description>" +
               description + "</description><date>" +
               day.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + "</date></entry>";
    }

    // What the shared post failures need.
    void readyToPost() { storeToken(); }
    void answerPostWith(int status, const QByteArray& body) { answerPost(status, body); }
    // Pairs an HTTP status with the result the post must report. 299 is the last status that
    // counts as success, and a redirect such as 302 is a failure.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {302, false}, {401, false}, {500, false}},
        "<entry/>"};
};
// The fixture class itself is the type parameter, so the helpers and the outcome table above are
// found by name; renaming one breaks the shared tests.
INSTANTIATE_TYPED_TEST_SUITE_P(Freckle, PostFailures, FrecklePosterTest);

// One clock value shows up in two formats: 5400 seconds become 90 in the minutes element and
// 01:30:00 where the title has its placeholder.
TEST_F(FrecklePosterTest, PostSendsTheEntryWithTheTokenInItsHeader)
{
    storeToken();
    answerPost();
    ZRHeartbeat::setCurrentTime(5400);
    // Midnight may pass during the post, so the day is read on both sides of it and either one is
    // accepted in the body.
    const QDate before = QDate::currentDate();
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D <%@>"))));
    const QDate after = QDate::currentDate();

    // An assertion, not an expectation, because first() on an empty list is not allowed.
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest post = service.requests().first();
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    EXPECT_EQ(post.path, QStringLiteral("/api/entries.xml"));
    EXPECT_TRUE(post.query.isEmpty());
    EXPECT_EQ(post.header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));
    EXPECT_EQ(post.header(QStringLiteral("x-freckletoken")), QStringLiteral("fr3ckle-t0ken"));
    EXPECT_EQ(post.header(QStringLiteral("content-type")), QStringLiteral("application/xml"));
    // The content type is XML, but the request must not ask for XML in return. The token header is
    // the sole credential, hence the check below that there is no authorization header.
    EXPECT_NE(post.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
    EXPECT_TRUE(post.header(QStringLiteral("authorization")).isEmpty());
    // The markup characters come from the title itself, so escaping has to cover the user's text
    // and not just the inserted time.
    const QByteArray description = "R&amp;D &lt;01:30:00&gt;";
    EXPECT_TRUE(post.body == entry("90", description, before) ||
                post.body == entry("90", description, after))
        << post.body.constData();
}

// Whole minutes are cut, not rounded: 59 seconds give 0, 90 give 1 and 3599 give 59. Zero is still
// posted, and a full day gives 1440 without wrapping.
TEST_F(FrecklePosterTest, PostsTheClocksSecondsAsWholeMinutesRoundedDown)
{
    storeToken();
    answerPost();
    const QPair<quint64, QByteArray> cases[] = {{0, "0"},     {59, "0"},    {90, "1"},
                                                {3599, "59"}, {3600, "60"}, {86400, "1440"}};
    for (const auto& [seconds, minutes] : cases) {
        ZRHeartbeat::setCurrentTime(seconds);
        EXPECT_TRUE(plugin->postWithDictionary(setup()));
        // Comparing the start of the body is enough here; the title and date behind it are covered
        // by the test above.
        EXPECT_TRUE(postedBody().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><entry>"
                                            "<minutes>" +
                                            minutes + "</minutes>"))
            << seconds << " " << postedBody().constData();
    }
}

// No keychain item is stored at the start, so the token in the post can come from nowhere but the
// "api" entry of the dictionary.
TEST_F(FrecklePosterTest, AnOlderSetupWithItsTokenInsideStillPostsAndSavingMovesIt)
{
    answerPost();
    answerProjects(200, TwoProjects);
    QVariantMap older = setup();
    older.insert(QStringLiteral("api"), QStringLiteral("old-token"));
    EXPECT_TRUE(plugin->postWithDictionary(older));
    EXPECT_EQ(requestsTo(QStringLiteral("/api/entries.xml"))
                  .first()
                  .header(QStringLiteral("x-freckletoken")),
              QStringLiteral("old-token"));

    plugin->setupView();
    plugin->loadFromDictionary(older);
    EXPECT_EQ(field("_apiField")->text(), QStringLiteral("old-token"));
    // Saving does more than return a map: it also writes the token from the field to the keychain.
    // The result equals setup(), so the "api" entry is gone. The project matches too, because the
    // list answered above let 1344 be selected.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(saved, setup());
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLFreckleorbit"), QStringLiteral("orbit")).password,
              QStringLiteral("old-token"));
}

TEST_F(FrecklePosterTest, LoadingFetchesTheProjectsAndSelectsTheStoredOne)
{
    storeToken();
    for (const QByteArray& answer : {TwoProjects, NamespacedProjects}) {
        answerProjects(200, answer);
        // Clearing here lets the count of one below hold in both rounds: a load sends a single
        // project request.
        service.clearRequests();
        plugin->setupView();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(field("_titleField")->text(), QStringLiteral("Worked %@"));
        EXPECT_EQ(field("_usernameField")->text(), QStringLiteral("ann@orbit.example"));
        EXPECT_EQ(field("_addressField")->text(), QStringLiteral("orbit"));
        EXPECT_EQ(field("_apiField")->text(), QStringLiteral("fr3ckle-t0ken"));
        EXPECT_EQ(field("_apiField")->echoMode(), QLineEdit::Password);
        // The helper gives an item as name=id, so this checks the names, the ids and their order
        // at once.
        EXPECT_EQ(titles(popUp("_projectsPopupButton")),
                  (QStringList{QStringLiteral("R&D=1343"), QStringLiteral("Shop=1344")}));
        EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("1344"));
        EXPECT_TRUE(plugin->validateDataConsistency());

        ASSERT_EQ(service.requests().size(), 1);
        const RecordedRequest list = service.requests().first();
        EXPECT_EQ(list.method, QStringLiteral("GET"));
        EXPECT_EQ(list.path, QStringLiteral("/api/projects.xml"));
        EXPECT_EQ(list.header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));
        EXPECT_EQ(list.header(QStringLiteral("x-freckletoken")), QStringLiteral("fr3ckle-t0ken"));
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(FrecklePosterTest, ReadsTheRecordedProjectLists)
{
    const QStringList samples{QStringLiteral("Freckle/projects_doc.xml"),
                              QStringLiteral("Freckle/projects_freckly.xml")};
    storeToken();
    for (const QString& sample : samples) {
        const QByteArray recorded = ServiceDouble::fixture(sample);
        // A missing recording skips the test instead of failing it. The macro returns from the
        // whole test, so a later sample is not tried either.
        if (recorded.isEmpty())
            GTEST_SKIP() << sample.toStdString() << " is not in "
                         << ServiceDouble::fixturesFolder().toStdString();
        answerProjects(200, recorded);
        plugin->setupView();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(
            titles(popUp("_projectsPopupButton")),
            (QStringList{QStringLiteral("TestProject1=1343"), QStringLiteral("TestProject2=1344")}))
            << sample.toStdString();
    }
}

// Whatever goes wrong with a refresh, the pop-up keeps the projects it showed.
TEST_F(FrecklePosterTest, AFailedRefreshKeepsTheEarlierProjects)
{
    storeToken();
    const QString couldNotUpdate = QStringLiteral("Could not update the project list.");
    struct Case
    {
        const char* what;
        int status;
        QByteArray body;
        std::chrono::milliseconds delay;
        // A case without an alert ends its round early, and its informative text is not looked at.
        QString alert; // empty: none
        QString informativeText;
    };
    const QString checkConnection =
        QStringLiteral("Please, check your internet connection or login details and try again.");
    // An empty but valid list keeps the old projects without an alert. Two names with one id
    // cannot be paired, so that answer is rejected as a whole, with a message of its own.
    const Case cases[] = {
        {"error status", 500, "<error/>", 0ms, couldNotUpdate, checkConnection},
        {"refused", 401, "Access denied", 0ms, couldNotUpdate, checkConnection},
        {"empty answer", 200, "", 0ms, couldNotUpdate, checkConnection},
        {"time-out", 200, TwoProjects, 5s, couldNotUpdate, checkConnection},
        {"no projects", 200, "<projects type=\"array\"></projects>", 0ms, {}, {}},
        {"ids and names differ", 200,
         "<projects><project><id>1</id><name>A</name></project>"
         "<project><name>B</name></project></projects>",
         0ms, QStringLiteral("Received wrong data."),
         QStringLiteral("Please, check your login details and try again.")},
    };
    plugin->setupView();
    for (const Case& c : cases) {
        // Each round first loads a good list, so the case starts from a known pop-up. The delay is
        // reset before that, since the time-out case would otherwise hold up the next good answer
        // for five seconds.
        service.delayAnswers(0ms);
        answerProjects(200, OneProject);
        plugin->loadFromDictionary(setup());
        ASSERT_EQ(titles(popUp("_projectsPopupButton")), QStringList{QStringLiteral("Old=7")});

        answerProjects(c.status, c.body);
        service.delayAnswers(c.delay);
        // The cap of 0.3 seconds is far below the 5 second delay, so the request gives up long
        // before the answer arrives. The other cases get 2 seconds.
        ZRURLConnection::setTimeoutCap(c.delay.count() ? 0.3 : 2.0);
        // Cleared after the good load, so the alerts counted below belong to the failing refresh.
        alerts.shown.clear();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(titles(popUp("_projectsPopupButton")), QStringList{QStringLiteral("Old=7")})
            << c.what;
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(alerts.shown.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(alerts.shown.size(), 1) << c.what;
        EXPECT_EQ(alerts.shown.first().messageText, c.alert) << c.what;
        EXPECT_EQ(alerts.shown.first().informativeText, c.informativeText) << c.what;
        EXPECT_EQ(alerts.shown.first().defaultButton, QStringLiteral("OK"));
        EXPECT_TRUE(alerts.shown.first().alternateButton.isEmpty());
    }
}

// Saving does not depend on validity: an incomplete view still yields a full set of keys and
// stores its token, while validation turns the same view down.
TEST_F(FrecklePosterTest, SavingWithNoProjectStoresAnEmptyOne)
{
    plugin->setupView();
    plugin->clearView();
    field("_titleField")->setText(QStringLiteral("t"));
    field("_addressField")->setText(QStringLiteral("orbit"));
    field("_apiField")->setText(QStringLiteral("typed"));
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    // The map returns its keys sorted, so the expected list is alphabetical. The token must not
    // appear among them.
    EXPECT_EQ(saved.keys(), (QStringList{QStringLiteral("address"), QStringLiteral("project"),
                                         QStringLiteral("title"), QStringLiteral("type"),
                                         QStringLiteral("user")}));
    EXPECT_EQ(saved.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLFreckleorbit"), QStringLiteral("orbit")).password,
              QStringLiteral("typed"));
    EXPECT_FALSE(plugin->validateDataConsistency());
}

TEST_F(FrecklePosterTest, ValidationNeedsEveryFieldAndAProject)
{
    storeToken();
    answerProjects(200, TwoProjects);
    plugin->setupView();
    // A fresh load at the start of each round restores the field cleared before, so one field at a
    // time is empty. The assertion proves that the setup was valid until then.
    for (const char* name : {"_titleField", "_usernameField", "_addressField", "_apiField"}) {
        plugin->loadFromDictionary(setup());
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    plugin->loadFromDictionary(setup());
    // All text fields are filled here, so the missing project alone makes validation fail.
    popUp("_projectsPopupButton")->clear();
    EXPECT_FALSE(plugin->validateDataConsistency());
}

TEST_F(FrecklePosterTest, EveryStepIsLoggedWithoutTheToken)
{
    enableLogging();
    const QString token = QStringLiteral("S3cretFreckleT0ken");
    storeToken(token);
    answerProjects(200, TwoProjects);
    // The percent sequences must reach the log as they stand, which shows that an answer is logged
    // as text and not used as a format.
    answerPost(201, "<entry><description>100% done %@ %i</description></entry>");
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    // From here on the steps fail: this answer replaces the 201, and the projects answer is then
    // replaced by a 500, to bring out the two failure messages.
    answerPost(422, "<errors/>");
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    answerProjects(500, "");
    plugin->loadFromDictionary(setup());

    const QStringList lines = loggedLines();
    const QString url =
        QStringLiteral("http://%1/api/entries.xml").arg(accountHost(QStringLiteral("orbit")));
    const QStringList expected{
        QStringLiteral("QVFrecklePoster: Requesting projects"),
        QStringLiteral("QVFrecklePoster: Posting project GET request"),
        QStringLiteral("QVFrecklePoster: Received project list with response 200."),
        QStringLiteral("QVFrecklePoster: Creating request."),
        QStringLiteral("QVFrecklePoster: Posting request with URL %1.").arg(url),
        QStringLiteral("QVFrecklePoster: Posted with status code 201"),
        QStringLiteral(
            "QVFrecklePoster: <entry><description>100% done %@ %i</description></entry>"),
        QStringLiteral("QVFrecklePoster: Posting failed with status code 422"),
        QStringLiteral("QVFrecklePoster: Data nil or status code (500) not within 200 range"),
    };
    const QString log = lines.join(u'\n');
    // Each line has to occur somewhere in the log; neither the order nor the lines between are
    // checked.
    for (const QString& line : expected)
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << " not in\n" << log.toStdString();
    // Looks through the whole log, not just the expected lines, after both successful and failed
    // requests.
    EXPECT_FALSE(log.contains(token)) << log.toStdString();
}
