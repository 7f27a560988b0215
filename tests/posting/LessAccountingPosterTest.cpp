/*
 * Exercises the LessAccounting plug-in against a local service double, with plain GET and POST
 * requests whose parameters, API key included, travel in the query string. The address in the
 * setup decides both the host name and the keychain entry that holds the key. Loading a setup
 * fetches the invoice list and selects the stored invoice, while posting needs no load and adds a
 * line to the invoice named in the setup. Tests store the key and register answers first, then
 * act, then read the recorded requests.
 */
#include "PostFailures.h"

#include "ZRHeartbeat.h"
#include "ZRPostingHost.h"

using namespace std::chrono_literals;

namespace {
const QString InvoicesPath = QStringLiteral("/invoices.xml");
// The 12 is the project value from setup(): the invoice to post to is part of the path, so a post
// to another invoice would not be counted by onlyPost().
const QString LineItemsPath = QStringLiteral("/invoices/12/line_items.xml");
// The "+", "/" and "=" have to be percent-encoded in a query; a bare "+" is commonly read as a
// space there.
const QString APIKey = QStringLiteral("k3y+of/orbit=");

const QByteArray Invoices = "<invoices type=\"array\">"
                            "<invoice><id>11</id><reference-name-number>INV-11 Acme"
                            "</reference-name-number></invoice>"
                            "<invoice><id>12</id><reference-name-number>INV-12 Orbit &amp; Co"
                            "</reference-name-number></invoice></invoices>";
} // namespace

// The LessAccounting plug-in against a service double standing in for the account
// "orbit", whose API key is in the keychain.
class LessAccountingPosterTest : public PosterFixture
{
protected:
    LessAccountingPosterTest() : PosterFixture("LessAccounting", VELMORA_LESSACCOUNTING_PLUGIN) {}
    void SetUp() override
    {
        PosterFixture::SetUp();
        plugin->setupView();
    }
    static QVariantMap setup(const QString& title = QStringLiteral("Worked %@"),
                             float price = 62.5f)
    {
        // The price is a float and saving has to return that type again. Project 12 is second in
        // the canned list, so seeing it selected differs from the default first row.
        return {{QStringLiteral("type"), QStringLiteral("LessAccounting")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("project"), QStringLiteral("12")},
                {QStringLiteral("pricehour"), QVariant::fromValue(price)}};
    }
    void storeAPIKey(const QString& key = APIKey)
    {
        storeSecret(QStringLiteral("QVVLorbit"), QStringLiteral("orbit"), key);
    }
    void answerService(const QByteArray& invoices = Invoices)
    {
        service.answer(QStringLiteral("GET"), InvoicesPath, 200, invoices);
        service.answer(QStringLiteral("POST"), LineItemsPath, 200, "<line-item/>");
    }
    RecordedRequest onlyPost() const
    {
        const QList<RecordedRequest> posts = requestsTo(LineItemsPath);
        // With no post, or more than one, callers get an empty record and fail in their
        // comparisons instead of reading an element that does not exist.
        return posts.size() == 1 ? posts.first() : RecordedRequest{};
    }

    // What the shared post failures need.
    void readyToPost() { storeAPIKey(); }
    void answerPostWith(int status, const QByteArray& body)
    {
        service.answer(QStringLiteral("POST"), LineItemsPath, status, body);
    }
    // Just 200 is a success; 201 and the redirect 302 fail the post in the same way as the error
    // statuses.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, false}, {302, false}, {403, false}, {422, false}, {500, false}},
        "<errors/>"};
};
INSTANTIATE_TYPED_TEST_SUITE_P(LessAccounting, PostFailures, LessAccountingPosterTest);

TEST_F(LessAccountingPosterTest, PostAddsOneLineToTheChosenInvoice)
{
    storeAPIKey();
    answerService();
    ZRHeartbeat::setCurrentTime(5400);
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D = [x] #1 %@"))));

    ASSERT_EQ(paths(), QStringList{LineItemsPath});
    const RecordedRequest post = service.requests().first();
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    EXPECT_EQ(post.header(QStringLiteral("host")),
              QStringLiteral("orbit.localhost:%1").arg(service.port()));
    // The title's "&", "=" and "#" must be encoded or they would split or end the query, and the
    // brackets in the parameter names are encoded as well. 5400 seconds appear twice, as 01:30:00
    // in the line text and as the quantity 1.50.
    EXPECT_EQ(post.query,
              QStringLiteral("line_item%5Bline%5D=R%26D%20%3D%20%5Bx%5D%20%231%2001%3A30%3A00"
                             "&line_item%5Bquantity%5D=1.50&line_item%5Bunit_price%5D=62.5"
                             "&api_key=k3y%2Bof%2Forbit%3D"));
    EXPECT_TRUE(post.body.isEmpty());
    EXPECT_TRUE(post.header(QStringLiteral("authorization")).isEmpty());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(LessAccountingPosterTest, HoursAreRoundedToTwoPlaces)
{
    storeAPIKey();
    answerService();
    // Half a hundredth goes up: 17 seconds are about 0.0047 hours and give 0.00, while 18 seconds
    // are 0.005 hours and give 0.01. Zero time is still posted.
    const QPair<quint64, QString> cases[] = {
        {0, QStringLiteral("0.00")},    {17, QStringLiteral("0.00")},
        {18, QStringLiteral("0.01")},   {20, QStringLiteral("0.01")},
        {5400, QStringLiteral("1.50")}, {360000, QStringLiteral("100.00")}};
    for (const auto& [seconds, quantity] : cases) {
        service.clearRequests();
        ZRHeartbeat::setCurrentTime(seconds);
        EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("no placeholder"))));
        EXPECT_EQ(queryValue(onlyPost(), QStringLiteral("line_item[quantity]")), quantity)
            << seconds;
        EXPECT_EQ(queryValue(onlyPost(), QStringLiteral("line_item[line]")),
                  QStringLiteral("no placeholder"));
    }
}

TEST_F(LessAccountingPosterTest, PricesArePlainDecimalsInTheirShortestForm)
{
    storeAPIKey();
    answerService();
    // The text is the shortest one that reads back as the same float. Widened to double, 0.1f is
    // 0.100000001490116, and those extra digits must not show. Very small and large prices must
    // not switch to exponent form, so 1e-7 is written out in full.
    const QPair<float, QString> cases[] = {{75.0f, QStringLiteral("75")},
                                           {62.5f, QStringLiteral("62.5")},
                                           {0.1f, QStringLiteral("0.1")},
                                           {19.99f, QStringLiteral("19.99")},
                                           {0.0f, QStringLiteral("0")},
                                           {1e-7f, QStringLiteral("0.0000001")},
                                           {1234567.0f, QStringLiteral("1234567")}};
    for (const auto& [price, text] : cases) {
        service.clearRequests();
        EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("t"), price)));
        EXPECT_EQ(queryValue(onlyPost(), QStringLiteral("line_item[unit_price]")), text);
    }
    // An old setup without a price posts 0.
    QVariantMap noPrice = setup();
    noPrice.remove(QStringLiteral("pricehour"));
    service.clearRequests();
    EXPECT_TRUE(plugin->postWithDictionary(noPrice));
    EXPECT_EQ(queryValue(onlyPost(), QStringLiteral("line_item[unit_price]")), QStringLiteral("0"));
}

TEST_F(LessAccountingPosterTest, LoadingFillsTheViewAndSelectsTheStoredInvoice)
{
    storeAPIKey();
    answerService();
    plugin->loadFromDictionary(setup());

    EXPECT_EQ(field("_postTitleField")->text(), QStringLiteral("Worked %@"));
    EXPECT_EQ(field("_postAddressField")->text(), QStringLiteral("orbit"));
    EXPECT_EQ(field("_postAPIKey")->text(), APIKey);
    EXPECT_EQ(field("_postAPIKey")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field("_pricePerHour")->text(), QStringLiteral("62.5"));
    EXPECT_EQ(
        titles(popUp("_projectsPopupButton")),
        (QStringList{QStringLiteral("INV-11 Acme=11"), QStringLiteral("INV-12 Orbit & Co=12")}));
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("12"));
    EXPECT_TRUE(plugin->validateDataConsistency());

    ASSERT_EQ(paths(), QStringList{InvoicesPath});
    const RecordedRequest list = service.requests().first();
    EXPECT_EQ(list.method, QStringLiteral("GET"));
    // The list request carries the key as its one parameter, encoded in the same way as in a post.
    EXPECT_EQ(list.query, QStringLiteral("api_key=k3y%2Bof%2Forbit%3D"));
    EXPECT_TRUE(list.header(QStringLiteral("authorization")).isEmpty());

    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(saved, setup());
    // The type needs its own check, because the map comparison above treats a float and a double
    // of 62.5 as equal.
    EXPECT_EQ(saved.value(QStringLiteral("pricehour")).typeId(), QMetaType::Float);
}

TEST_F(LessAccountingPosterTest, ListsReadWithOrWithoutADefaultNamespace)
{
    storeAPIKey();
    // The default namespace puts the elements in a namespace, where a query by plain name finds
    // nothing, so the reader has to match them regardless of it. The list also lacks the stored
    // invoice 12.
    answerService("<invoices xmlns=\"http://lessaccounting.example/api\"><invoice><id>11</id>"
                  "<reference-name-number>INV-11</reference-name-number></invoice></invoices>");
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(titles(popUp("_projectsPopupButton")), QStringList{QStringLiteral("INV-11=11")});
    // The stored invoice is gone: the first one stays selected and is what saving keeps.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup().value(QStringLiteral("project")),
              QStringLiteral("11"));
}

TEST_F(LessAccountingPosterTest, AListThatCannotBeFetchedStaysEmptyWithoutAWord)
{
    storeAPIKey();
    struct Case
    {
        int status;
        QByteArray body;
        bool hangs;
    };
    const Case cases[] = {
        {403, "<?xml version=\"1.0\"?><errors><error>API Key is not valid</error></errors>", false},
        {500, "<html>Internal error</html>", false},
        {200, "garbage <<< &", false},
        {200, "", false},
        {200, Invoices, true}};
    // Delay and cap are set anew in each round, so one case cannot leak into the next. The hanging
    // case has a valid list as its body: there the 5 seconds against a cap of 0.3 are the sole
    // reason for the empty pop-up.
    for (const Case& c : cases) {
        service.delayAnswers(c.hangs ? 5000ms : 0ms);
        ZRURLConnection::setTimeoutCap(c.hangs ? 0.3 : 2.0);
        service.answer(QStringLiteral("GET"), InvoicesPath, c.status, c.body);
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0) << c.body.constData();
        EXPECT_FALSE(plugin->validateDataConsistency());
    }
    EXPECT_TRUE(alerts.shown.isEmpty());

    // Saving with no invoice stores an empty one and still the price.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(saved.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(saved.value(QStringLiteral("pricehour")), QVariant::fromValue(62.5f));
    // Five keys are as many as setup() has, so the API key was not added as a further one.
    EXPECT_EQ(saved.size(), 5);
}

TEST_F(LessAccountingPosterTest, TheAPIKeyLivesInTheKeychainUnderTheAccount)
{
    storeAPIKey();
    answerService();
    plugin->loadFromDictionary(setup());
    field("_postAPIKey")->setText(QStringLiteral("new-key"));
    field("_pricePerHour")->setText(QStringLiteral("75"));
    // This call does the storing: it moves the typed key into the keychain entry named after the
    // account and leaves it out of the returned map.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_FALSE(saved.values().contains(QStringLiteral("new-key")));
    EXPECT_EQ(saved.value(QStringLiteral("pricehour")), QVariant::fromValue(75.0f));
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLorbit"), QStringLiteral("orbit")).password,
              QStringLiteral("new-key"));

    plugin->clearView();
    for (const char* name : {"_postTitleField", "_postAddressField", "_postAPIKey"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    // The cleared price shows two decimals, unlike a loaded price, which appears in its short form
    // such as 62.5.
    EXPECT_EQ(field("_pricePerHour")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
}

TEST_F(LessAccountingPosterTest, ValidationNeedsTheTextFieldsAndAnInvoiceNotThePrice)
{
    storeAPIKey();
    answerService();
    plugin->loadFromDictionary(setup());
    field("_pricePerHour")->clear();
    EXPECT_TRUE(plugin->validateDataConsistency());
    for (const char* name : {"_postTitleField", "_postAddressField", "_postAPIKey"}) {
        // Loading again brings back the field emptied in the round before, the key from the
        // keychain and the rest from the map, so a single field is missing at a time.
        plugin->loadFromDictionary(setup());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    plugin->loadFromDictionary(setup());
    popUp("_projectsPopupButton")->clear();
    EXPECT_FALSE(plugin->validateDataConsistency());
}

TEST_F(LessAccountingPosterTest, TheAPIKeyNeverReachesTheLog)
{
    enableLogging();
    const QString key = QStringLiteral("Secret-API-Key-0042");
    storeAPIKey(key);
    answerService();
    plugin->loadFromDictionary(setup());
    // This second key is typed into the view and no setup is saved afterwards in this test, so
    // hiding just the key stored at the start would not be enough.
    field("_postAPIKey")->setText(QStringLiteral("Typed-API-Key-0043"));
    clickRefresh("_projectsPopupButton");
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    service.answer(QStringLiteral("POST"), LineItemsPath, 403, "<errors/>");
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    // Both keys are put into a log line on purpose. The line itself has to survive, as checked
    // below, so the keys must be taken out of the text and the line not simply dropped.
    host().log("a careless line: /invoices.xml?api_key=%@ and %@", key,
               QStringLiteral("Typed-API-Key-0043"));

    const QString log = loggedLines().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("a careless line"))) << log.toStdString();
    // The plug-in must not log under its own name, although a list refresh, a good post and a
    // refused one have just run.
    EXPECT_FALSE(log.contains(QStringLiteral("ZRLessAccountingPoster"))) << log.toStdString();
    for (const QString& secret : {key, QStringLiteral("Typed-API-Key-0043")})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in\n" << log.toStdString();
}

TEST_F(LessAccountingPosterTest, ReadsTheRecordedRefusalAsAnEmptyList)
{
    // The recorded answer may be absent on a machine; the test is then skipped and not failed.
    if (recordedSample(QStringLiteral("LessAccounting/error_invalid_api_key_403.xml")).isEmpty())
        GTEST_SKIP() << missingSample(
            QStringLiteral("LessAccounting/error_invalid_api_key_403.xml"));
    storeAPIKey();
    service.answerWithFixture(QStringLiteral("GET"), InvoicesPath,
                              QStringLiteral("LessAccounting/error_invalid_api_key_403.xml"), 403);
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    // A refused key gives no alert, so the empty pop-up is the only sign of it in the view.
    EXPECT_TRUE(alerts.shown.isEmpty());
}
