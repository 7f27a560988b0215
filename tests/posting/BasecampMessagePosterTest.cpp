/*
 * Drives the message plug-in against a service double: it fetches a blank message with GET, fills
 * in title and body, and sends the result inside a request element with POST. Tests set up the
 * answers first, then call postWithDictionary() and read back the recorded requests and shown
 * alerts. Other tests take the same setup dictionary through the setup view and back, where the
 * project list is loaded as well. The answers, recorded requests, alerts and clock are shared
 * state, so loops over several cases clear what the previous case left.
 */
#include "BasecampPosterFixture.h"
#include "PostFailures.h"

#include "ZRHeartbeat.h"
#include "ZRXMLDocument.h"

using namespace std::chrono_literals;

namespace {
// A blank message as the service hands it out, with elements the post does not fill.
const QByteArray BlankMessage = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<post>\n"
                                "  <title nil=\"true\" type=\"string\"></title>\n"
                                "  <body nil=\"true\"></body>\n"
                                "  <category-id type=\"integer\">7</category-id>\n"
                                "  <private type=\"boolean\">false</private>\n"
                                "  <!-- only for firm employees -->\n"
                                "</post>\n";
// Both paths carry project 22, the one setup() selects; the three have to change together.
const QString BlankPath = QStringLiteral("/projects/22/posts/new.xml");
const QString PostPath = QStringLiteral("/projects/22/posts.xml");
} // namespace

class BasecampMessagePosterTest : public BasecampPosterFixture
{
protected:
    BasecampMessagePosterTest()
        : BasecampPosterFixture("Basecamp Message", VELMORA_BASECAMPMESSAGE_PLUGIN)
    {
    }
    // The result also serves as the expected value when the setup view is saved, so it holds
    // exactly the saved keys. The API key is not among them.
    static QVariantMap setup(const QString& title = QStringLiteral("Time: %@"),
                             const QString& message = QStringLiteral("Worked %@\non the site."))
    {
        return {{QStringLiteral("type"), QStringLiteral("Basecamp Message")},
                {QStringLiteral("title"), title},
                {QStringLiteral("message"), message},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("project"), QStringLiteral("22")},
                {QStringLiteral("DontUseSSL"), false}};
    }
    // The status applies to the POST alone; the blank message is handed out with 200 whatever is
    // passed.
    void answerPost(const QByteArray& blank = BlankMessage, int status = 201)
    {
        service.answer(QStringLiteral("GET"), BlankPath, 200, blank);
        service.answer(QStringLiteral("POST"), PostPath, status, "<post/>");
    }
    QByteArray postedBody() const { return bodyPostedTo(PostPath); }
    // Starting the path at request makes each use check the wrapper too. The body is empty unless
    // exactly one POST was recorded, so requests have to be cleared between two posts in one test.
    QStringList posted(const char* element) const
    {
        return ZRXMLDocument::documentWithData(postedBody())
            .stringValuesForXPath(QStringLiteral("request/post/") + QLatin1String(element));
    }
    QPlainTextEdit* messageView() const
    {
        return plugin->setupView()->findChild<QPlainTextEdit*>(QStringLiteral("_postMessageField"));
    }

    // What the shared post failures need.
    void readyToPost()
    {
        // The key goes into the keychain because setup() carries none.
        storeAPIKey();
        answerPost();
    }
    // Changes the POST answer alone, so the blank message from readyToPost() must already be in
    // place for the post to get that far.
    void answerPostWith(int status, const QByteArray& body)
    {
        service.answer(QStringLiteral("POST"), PostPath, status, body);
    }
    // Each status is paired with whether the post counts as done. 299 and 300 pin the upper edge
    // of the accepted range: a redirect status is already a failure.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {300, false}, {422, false}, {500, false}},
        "<post/>"};
};
INSTANTIATE_TYPED_TEST_SUITE_P(BasecampMessage, PostFailures, BasecampMessagePosterTest);

// The whole body is compared, so indentation, the comment and the unfilled elements have to
// survive unchanged. The title loses its type attribute because filling replaces the attributes
// with nil="false" instead of adding to them.
TEST_F(BasecampMessagePosterTest, PostWrapsTheFilledBlankMessageInARequest)
{
    storeAPIKey();
    answerPost();
    // 5400 seconds are 1 hour and 30 minutes, hence 01:30:00 in both texts below.
    ZRHeartbeat::setCurrentTime(5400);
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D <%@>"))));

    // The order matters: the blank message has to arrive before there is anything to fill and
    // post.
    EXPECT_EQ(methodsAndPaths(), (QStringList{QStringLiteral("GET ") + BlankPath,
                                              QStringLiteral("POST ") + PostPath}));
    expectAccountRequestsWithXMLHeaders();
    EXPECT_EQ(QString::fromUtf8(postedBody()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<request><post>\n"
                             "  <title nil=\"false\">R&amp;D &lt;01:30:00&gt;</title>\n"
                             "  <body nil=\"false\">Worked 01:30:00\non the site.</body>\n"
                             "  <category-id type=\"integer\">7</category-id>\n"
                             "  <private type=\"boolean\">false</private>\n"
                             "  <!-- only for firm employees -->\n"
                             "</post></request>\n"));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// Covers a template without a placeholder, one with two placeholders that are both replaced, and a
// time past 99 hours: 360000 / 3600 = 100, so the hours grow to three digits and do not wrap.
TEST_F(BasecampMessagePosterTest, BothTemplatesGetTheSameTimeString)
{
    storeAPIKey();
    answerPost();
    const struct
    {
        quint64 seconds;
        QString title, message, postedTitle, postedBody;
    } cases[] = {
        {0, QStringLiteral("plain"), QStringLiteral("no time"), QStringLiteral("plain"),
         QStringLiteral("no time")},
        {3661, QStringLiteral("%@ / %@"), QStringLiteral("spent %@"),
         QStringLiteral("01:01:01 / 01:01:01"), QStringLiteral("spent 01:01:01")},
        {360000, QStringLiteral("%@"), QStringLiteral("%@"), QStringLiteral("100:00:00"),
         QStringLiteral("100:00:00")},
    };
    for (const auto& c : cases) {
        // posted() reads a body only when a single POST is on record; without this the second
        // round would compare against nothing. The answers set before the loop serve every round.
        service.clearRequests();
        ZRHeartbeat::setCurrentTime(c.seconds);
        EXPECT_TRUE(plugin->postWithDictionary(setup(c.title, c.message)));
        EXPECT_EQ(posted("title"), QStringList{c.postedTitle}) << c.seconds;
        EXPECT_EQ(posted("body"), QStringList{c.postedBody}) << c.seconds;
    }
}

// The cases vary only in how the blank message arrives: wrong elements, an error status,
// unreadable data or too late. Each has to end in the same single alert.
TEST_F(BasecampMessagePosterTest, AnUnusableBlankMessageAlertsAndPostsNothing)
{
    storeAPIKey();
    const struct
    {
        const char* name;
        int status;
        QByteArray blank;
        std::chrono::milliseconds delay;
    } cases[] = {
        {"no title", 200, "<post><body/></post>", 0ms},
        {"no body", 200, "<post><title/></post>", 0ms},
        {"another root", 200, "<message><title/><body/></message>", 0ms},
        {"an error page", 404, "<html><body><h1>404 Not Found</h1></body></html>", 0ms},
        {"an empty answer", 200, "", 0ms},
        {"garbage", 200, "\x01\x02 no xml", 0ms},
        {"a truncated answer", 200, "<?xml version=\"1.0\"?><post><title nil=\"true\"/><bo", 0ms},
        {"no answer in time", 200, BlankMessage, 5s},
    };
    for (const auto& c : cases) {
        alerts.shown.clear();
        service.clearRequests();
        service.answer(QStringLiteral("GET"), BlankPath, c.status, c.blank);
        // The POST would succeed if it were sent, so its absence from the recorded requests shows
        // that the plug-in itself stopped after the GET.
        service.answer(QStringLiteral("POST"), PostPath, 201, "<ok/>");
        service.delayAnswers(c.delay);
        // The delayed case gets a lower cap so that the request gives up long before the 5 s
        // answer. The cap is set in every round, so a low value does not carry over.
        ZRURLConnection::setTimeoutCap(c.delay > 0ms ? 0.3 : 2.0);
        EXPECT_FALSE(plugin->postWithDictionary(setup())) << c.name;
        EXPECT_EQ(methodsAndPaths(), QStringList{QStringLiteral("GET ") + BlankPath}) << c.name;
        // An assertion that stops the test, because first() below must not be called on an empty
        // list.
        ASSERT_EQ(alerts.shown.size(), 1) << c.name;
        const velmora::Alert& alert = alerts.shown.first();
        EXPECT_EQ(alert.messageText, QStringLiteral("An error has occurred while posting."));
        EXPECT_EQ(alert.informativeText,
                  QStringLiteral("Check your Internet connection and try again later."));
        EXPECT_EQ(alert.defaultButton, QStringLiteral("OK"));
        // Empty titles for the other two buttons mean the alert offers OK alone.
        EXPECT_TRUE(alert.alternateButton.isEmpty());
        EXPECT_TRUE(alert.otherButton.isEmpty());
    }
}

// The elements are found although the namespace applies to them, and the declaration stays on post
// without spreading to the request wrapper. The time of 60 seconds gives 00:01:00.
TEST_F(BasecampMessagePosterTest, ABlankMessageInADefaultNamespaceIsFilledAlike)
{
    storeAPIKey();
    answerPost(
        "<post xmlns=\"http://basecamp.example/ns\"><title/><body/><extra>kept</extra></post>");
    ZRHeartbeat::setCurrentTime(60);
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("t %@"), QStringLiteral("b"))));
    EXPECT_EQ(QString::fromUtf8(postedBody()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><request>"
                             "<post xmlns=\"http://basecamp.example/ns\">"
                             "<title nil=\"false\">t 00:01:00</title><body nil=\"false\">b</body>"
                             "<extra>kept</extra></post></request>\n"));
}

TEST_F(BasecampMessagePosterTest, TheSetupViewLoadsSavesAndValidatesTheMessage)
{
    storeAPIKey();
    // The namespaced list is used here, so selecting project 22 below also shows that such a list
    // is read.
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 200,
                   BasecampProjectsWithNamespace);
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(field("_postTitleField")->text(), QStringLiteral("Time: %@"));
    EXPECT_EQ(messageView()->toPlainText(), QStringLiteral("Worked %@\non the site."));
    EXPECT_EQ(field("_postUsernameField")->text(), apiKey());
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("22"));
    EXPECT_TRUE(plugin->validateDataConsistency());
    // Comparing the whole map also proves that the key shown in the user name field is not written
    // into the saved setup.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(), setup());

    // An empty message makes the setup invalid, yet it is still saved as an empty string.
    messageView()->clear();
    EXPECT_FALSE(plugin->validateDataConsistency());
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup().value(QStringLiteral("message")),
              QString());

    plugin->clearView();
    EXPECT_TRUE(messageView()->toPlainText().isEmpty());
    EXPECT_TRUE(field("_postTitleField")->text().isEmpty());
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    EXPECT_TRUE(sslButton()->isChecked());
}

TEST_F(BasecampMessagePosterTest, AProjectListThatFailsLeavesThePopUpEmptyAndAlertsWhenNoneCame)
{
    // The setup names project 22, so an empty pop-up shows that a saved project is not offered
    // without a list to find it in.
    expectFailedProjectListsLeaveThePopUpEmpty(setup());
}

// No key is stored beforehand, so the one in the authorization header can only come from the
// setup's user entry.
TEST_F(BasecampMessagePosterTest, AnOlderSetupCarryingTheKeyIsReadAndMovedToTheKeychain)
{
    QVariantMap older = setup();
    older.insert(QStringLiteral("user"), QStringLiteral("0ld-k3y-in-setup"));
    older.insert(QStringLiteral("DontUseSSL"), true);
    answerPost();
    EXPECT_TRUE(plugin->postWithDictionary(older));
    EXPECT_EQ(requestsTo(PostPath).first().header(QStringLiteral("authorization")),
              keyAuthorization(QStringLiteral("0ld-k3y-in-setup")));

    // A failing list is chosen on purpose: the key has to be moved even when the projects cannot
    // be loaded.
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 500, "");
    plugin->setupView();
    plugin->loadFromDictionary(older);
    EXPECT_EQ(alerts.shown.size(), 1); // the list failed
    // The checkbox has the opposite sense of the stored value: DontUseSSL true leaves it
    // unchecked.
    EXPECT_FALSE(sslButton()->isChecked());
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_FALSE(saved.contains(QStringLiteral("user")));
    // The project is read from the pop-up, which is empty after the failed list, so the 22 that
    // was loaded is not kept.
    EXPECT_EQ(saved.value(QStringLiteral("project")), QString());
    EXPECT_EQ(saved.value(QStringLiteral("DontUseSSL")), true);
    // Checked after posting, loading and saving, so it pins the outcome and not which step moves
    // the key.
    EXPECT_EQ(storedAPIKey(), QStringLiteral("0ld-k3y-in-setup"));
}

TEST_F(BasecampMessagePosterTest, ReadsTheRecordedServiceSamples)
{
    // The test is skipped where the recorded sample is not available.
    SKIP_WITHOUT_FIXTURE(QStringLiteral("Basecamp/post_doc.xml"));
    const QByteArray blank = recordedSample(QStringLiteral("Basecamp/post_doc.xml"));
    storeAPIKey();
    answerPost(blank);
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("T"), QStringLiteral("B"))));
    EXPECT_EQ(posted("title"), QStringList{QStringLiteral("T")});
    EXPECT_EQ(posted("body"), QStringList{QStringLiteral("B")});
    // These two elements are not filled, so the sample's own placeholder texts must come back
    // literally.
    EXPECT_EQ(posted("display-body"), QStringList{QStringLiteral("#{display_body}")});
    EXPECT_EQ(posted("extended-body"), QStringList{QStringLiteral("#{extended_body}")});
    const ZRXMLDocument sent = ZRXMLDocument::documentWithData(postedBody());
    // Only the post element may end up inside the wrapper.
    EXPECT_EQ(sent.rootElement().children().size(), 1);
    EXPECT_EQ(sent.nodesForXPath(QStringLiteral("request/post/extended-body"))
                  .first()
                  .attributeForName(QStringLiteral("deprecated")),
              QStringLiteral("true"));
}

TEST_F(BasecampMessagePosterTest, NoAPIKeyReachesTheLog)
{
    // Logging is switched on first so that storing the key, loading, saving and posting are all
    // covered.
    enableLogging();
    storeAPIKey();
    answerPost();
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 200, BasecampProjects);
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    // The refused GET adds the failure path, whose log lines are checked as well.
    service.answer(QStringLiteral("GET"), BlankPath, 401, "HTTP Basic: Access denied.");
    EXPECT_FALSE(plugin->postWithDictionary(setup()));

    const QString log = loggedLines().join(u'\n');
    // Shows that lines were really captured; with an empty log the check for the key would pass
    // without proving anything.
    EXPECT_TRUE(log.contains(QStringLiteral("Posted to URL"))) << log.toStdString();
    EXPECT_FALSE(log.contains(apiKey())) << log.toStdString();
}
