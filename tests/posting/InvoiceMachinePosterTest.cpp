/*
 * Checks the Invoice Machine plug-in, which posts the time on the clock as a URL-encoded form with
 * the API token inside the body and not in a header. The token is kept in the keychain under an
 * item named after the account, though a setup may still carry it under the key "api". A test
 * stores the token and registers the answer before it posts, then reads the form from the recorded
 * request. There are no lists here, so loading the view touches only text fields and the keychain.
 */
#include "PostFailures.h"

#include "ZRHeartbeat.h"

using namespace std::chrono_literals;

// The Invoice Machine plug-in against a service double standing in for the account "orbit".
class InvoiceMachinePosterTest : public PosterFixture
{
protected:
    InvoiceMachinePosterTest() : PosterFixture("Invoice Machine", VELMORA_INVOICEMACHINE_PLUGIN) {}

    static QVariantMap setup(const QString& title = QStringLiteral("Worked %@"),
                             const QString& price = QStringLiteral("85.00"))
    {
        return {{QStringLiteral("type"), QStringLiteral("Invoice Machine")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("price"), price}};
    }
    // The default token contains &, = and +, which have a meaning of their own in a form, so a
    // token sent without escaping would not match the expected body.
    void storeToken(const QString& token = QStringLiteral("im-t0ken&=+"))
    {
        storeSecret(QStringLiteral("QVVLInvoiceMachineorbit"), QStringLiteral("orbit"), token);
    }
    void answerPost(int status = 200, const QByteArray& body = "<method request=\"item.new\"/>")
    {
        service.answer(QStringLiteral("POST"), QStringLiteral("/api/item.new"), status, body);
    }
    // Returns the body of the latest post, so a test can post several times without clearing the
    // requests. It is empty if nothing was posted.
    QByteArray postedBody() const
    {
        const QList<RecordedRequest> posts = requestsTo(QStringLiteral("/api/item.new"));
        return posts.isEmpty() ? QByteArray() : posts.last().body;
    }

    // What the shared post failures need.
    void readyToPost() { storeToken(); }
    void answerPostWith(int status, const QByteArray& body) { answerPost(status, body); }
    // The samples from 200 to 299 count as success; a redirect such as 302 counts as a failure,
    // like 401 and 500.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {302, false}, {401, false}, {500, false}},
        "<answer/>"};
};
INSTANTIATE_TYPED_TEST_SUITE_P(InvoiceMachine, PostFailures, InvoiceMachinePosterTest);

TEST_F(InvoiceMachinePosterTest, PostSendsTheItemFormWithTheTokenInside)
{
    storeToken();
    answerPost();
    ZRHeartbeat::setCurrentTime(5400);
    EXPECT_TRUE(plugin->postWithDictionary(
        setup(QStringLiteral("R&D = 1+1, Grüße (%@)"), QStringLiteral("1.234,50 €"))));

    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest post = service.requests().first();
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    EXPECT_EQ(post.path, QStringLiteral("/api/item.new"));
    EXPECT_TRUE(post.query.isEmpty());
    EXPECT_EQ(post.header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));
    EXPECT_EQ(post.header(QStringLiteral("content-type")),
              QStringLiteral("application/x-www-form-urlencoded"));
    EXPECT_TRUE(post.header(QStringLiteral("authorization")).isEmpty());
    // Text is percent-encoded from its UTF-8 bytes: ü becomes %C3%BC and a space becomes %20, not
    // a plus sign. The price is sent as typed, comma and currency sign included, and is not turned
    // into a number. The quantity is 5400 / 3600 = 1.50.
    EXPECT_EQ(post.body, QByteArray("api_token=im-t0ken%26%3D%2B"
                                    "&description=R%26D%20%3D%201%2B1%2C%20Gr%C3%BC%C3%9Fe%20"
                                    "%2801%3A30%3A00%29"
                                    "&qty=1.50&kind=hour&price=1.234%2C50%20%E2%82%AC"));
}

TEST_F(InvoiceMachinePosterTest, PostsTheClocksSecondsAsHoursWithTwoDigits)
{
    storeToken();
    answerPost();
    // Hours are rounded to two decimals, not cut off: 3599 / 3600 = 0.9997 gives 1.00 and 86399 /
    // 3600 = 23.9997 gives 24.00, while a single second, 0.0003 hours, gives 0.00.
    const QPair<quint64, QByteArray> cases[] = {{0, "0.00"},       {1, "0.00"},   {5400, "1.50"},
                                                {3599, "1.00"},    {900, "0.25"}, {86399, "24.00"},
                                                {360000, "100.00"}};
    for (const auto& [seconds, quantity] : cases) {
        ZRHeartbeat::setCurrentTime(seconds);
        EXPECT_TRUE(plugin->postWithDictionary(setup()));
        // Searching with the neighbouring keys makes the match cover the whole value, so extra
        // digits would not slip through.
        EXPECT_TRUE(postedBody().contains("&qty=" + quantity + "&kind=hour&"))
            << seconds << " " << postedBody().constData();
    }
}

TEST_F(InvoiceMachinePosterTest, AcceptsTheRecordedAnswer)
{
    const QByteArray recorded =
        ServiceDouble::fixture(QStringLiteral("InvoiceMachine/item_new_get_response.xml"));
    if (recorded.isEmpty())
        GTEST_SKIP() << "the recorded InvoiceMachine sample is not in "
                     << ServiceDouble::fixturesFolder().toStdString();
    storeToken();
    answerPost(200, recorded);
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
}

TEST_F(InvoiceMachinePosterTest, AnOlderSetupWithItsTokenInsideStillPostsAndSavingMovesIt)
{
    // Nothing is stored in the keychain here, so the token posted can come only from the setup
    // itself.
    answerPost();
    QVariantMap older = setup();
    older.insert(QStringLiteral("api"), QStringLiteral("old-token"));
    EXPECT_TRUE(plugin->postWithDictionary(older));
    EXPECT_TRUE(postedBody().startsWith("api_token=old-token&"));

    plugin->setupView();
    plugin->loadFromDictionary(older);
    EXPECT_EQ(field("_apiField")->text(), QStringLiteral("old-token"));
    // The saved setup no longer has the "api" key, and the token is now found in the keychain.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(), setup());
    EXPECT_EQ(
        keychainItem(QStringLiteral("QVVLInvoiceMachineorbit"), QStringLiteral("orbit")).password,
        QStringLiteral("old-token"));
}

TEST_F(InvoiceMachinePosterTest, TheViewLoadsSavesClearsAndValidatesItsFourFields)
{
    storeToken();
    plugin->clearView(); // before the view exists: nothing
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(field("_titleField")->text(), QStringLiteral("Worked %@"));
    EXPECT_EQ(field("_addressField")->text(), QStringLiteral("orbit"));
    EXPECT_EQ(field("_priceField")->text(), QStringLiteral("85.00"));
    EXPECT_EQ(field("_apiField")->text(), QStringLiteral("im-t0ken&=+"));
    EXPECT_EQ(field("_apiField")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(plugin->validateDataConsistency());
    EXPECT_TRUE(service.requests().isEmpty()); // no lists to fetch

    field("_apiField")->setText(QStringLiteral("changed"));
    // The setup stays equal after the token is edited, because the token is not part of it; the
    // change shows in the keychain alone.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(), setup());
    EXPECT_EQ(
        keychainItem(QStringLiteral("QVVLInvoiceMachineorbit"), QStringLiteral("orbit")).password,
        QStringLiteral("changed"));

    for (const char* name : {"_titleField", "_priceField", "_addressField", "_apiField"}) {
        // Each round starts from a complete view, so the field cleared next is what makes
        // validation fail.
        plugin->loadFromDictionary(setup());
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    plugin->loadFromDictionary(setup());
    plugin->clearView();
    for (const char* name : {"_titleField", "_priceField", "_addressField", "_apiField"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
}

TEST_F(InvoiceMachinePosterTest, TheLogShowsTheURLAndTheAnswerButNeverTheToken)
{
    enableLogging();
    // Letters, digits and a hyphen are left alone by percent-encoding, so the search below would
    // also find this token inside a logged form.
    const QString token = QStringLiteral("S3cretIM-T0ken");
    storeToken(token);
    // The answer contains %@, %i and a bare percent sign. It has to reach the log as plain text
    // and must not be treated as a format.
    answerPost(200, "<item><description>100% done %@ %i</description></item>");
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    // This answer takes over for the same path, so the second post fails and its status is logged.
    answerPost(422, "<error/>");
    EXPECT_FALSE(plugin->postWithDictionary(setup()));

    const QString log = loggedLines().join(u'\n');
    const QStringList expected{
        QStringLiteral("QVInvoiceMachinePoster: Posting with URL http://%1/api/item.new")
            .arg(accountHost(QStringLiteral("orbit"))),
        QStringLiteral("QVInvoiceMachinePoster: <item><description>100% done %@ %i</description>"
                       "</item>"),
        QStringLiteral("QVInvoiceMachinePoster: Posting failed with status code 422"),
    };
    for (const QString& line : expected)
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << " not in\n" << log.toStdString();
    EXPECT_FALSE(log.contains(token)) << log.toStdString();
    // Looking for the form key as well would reveal a logged request body even if the token in it
    // had been shortened or masked.
    EXPECT_FALSE(log.contains(QStringLiteral("api_token"))) << log.toStdString();
}
