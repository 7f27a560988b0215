#include "BasecampPosterFixture.h"
#include "PostFailures.h"

#include "ZRHeartbeat.h"

#include <QDate>

using namespace std::chrono_literals;

namespace {
// The first list carries an extra element that must be ignored, and the second has an escaped
// ampersand in its name that must show decoded.
const QByteArray TodoLists = "<todo-lists type=\"array\">"
                             "<todo-list><id type=\"integer\">100</id><name>Launch</name>"
                             "<completed-count>0</completed-count></todo-list>"
                             "<todo-list><id type=\"integer\">200</id><name>Bugs &amp; fixes</name>"
                             "</todo-list></todo-lists>";
// Items of list 200: one completed, one without a "completed" element (open).
const QByteArray TodoItems200 =
    "<todo-items type=\"array\">"
    "<todo-item><completed type=\"boolean\">false</completed><content>Crash on start</content>"
    "<id type=\"integer\">201</id></todo-item>"
    "<todo-item><completed type=\"boolean\">true</completed><content>Typo</content>"
    "<id type=\"integer\">202</id></todo-item>"
    "<todo-item><content>Slow menu</content><id type=\"integer\">203</id></todo-item>"
    "</todo-items>";
// The default namespace matters: in XPath 1.0 a plain element name does not match an element in a
// namespace, so these items are found only if the reading code allows for it.
const QByteArray TodoItems100 = "<todo-items xmlns=\"http://basecamp.example/ns\">"
                                "<todo-item><completed>false</completed><content>Press</content>"
                                "<id>101</id></todo-item></todo-items>";
const QString PostPath = QStringLiteral("/todo_items/203/time_entries.xml");
} // namespace

// Supplies this poster's setup, answers and accepted status codes, and serves as the type argument
// of the shared PostFailures suite.
class BasecampTodoPosterTest : public BasecampPosterFixture
{
protected:
    BasecampTodoPosterTest()
        : BasecampPosterFixture("Basecamp Timeline (Todo Items)", VELMORA_BASECAMPTODO_PLUGIN)
    {
    }
    // Both ids name entries of the sample answers: list 200 is the second list and item 203 is its
    // last open item, so selecting either cannot be mistaken for falling back to the first entry.
    static QVariantMap setup(const QString& title = QStringLiteral("Fixed it in %@"))
    {
        return {{QStringLiteral("type"), QStringLiteral("Basecamp Timeline (Todo Items)")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("list"), QStringLiteral("200")},
                {QStringLiteral("todo"), QStringLiteral("203")},
                {QStringLiteral("DontUseSSL"), false}};
    }
    // There is no blank entry to script here, because this poster writes the whole document
    // itself.
    void answerPost(int status = 201)
    {
        service.answer(QStringLiteral("GET"), QStringLiteral("/me.xml"), 200, BasecampMe);
        service.answer(QStringLiteral("POST"), PostPath, status, "<time-entry/>");
    }
    // Scripts the items of both lists, since a test may end up on list 200 from the setup or on
    // list 100 as the first one. A test that wants another answer sets it after this call, which
    // would otherwise overwrite it.
    void answerLists()
    {
        service.answer(QStringLiteral("GET"), QStringLiteral("/todo_lists.xml"), 200, TodoLists);
        service.answer(QStringLiteral("GET"), QStringLiteral("/todo_lists/100/todo_items.xml"), 200,
                       TodoItems100);
        service.answer(QStringLiteral("GET"), QStringLiteral("/todo_lists/200/todo_items.xml"), 200,
                       TodoItems200);
    }
    QByteArray postedBody() const { return bodyPostedTo(PostPath); }

    // What the shared post failures need.
    void readyToPost()
    {
        storeAPIKey();
        answerPost();
    }
    void answerPostWith(int status, const QByteArray& body)
    {
        // Replaces the 201 that readyToPost() scripted, so it has to be called after that method.
        service.answer(QStringLiteral("POST"), PostPath, status, body);
    }
    // Only 201 counts as success here. Codes such as 200, 202 and 299 have to fail, although they
    // also lie in the 2xx range.
    static inline const PostOutcomes postOutcomes{
        {{201, true}, {200, false}, {202, false}, {299, false}, {401, false}, {500, false}},
        "<time-entry/>"};
};
INSTANTIATE_TYPED_TEST_SUITE_P(BasecampTodo, PostFailures, BasecampTodoPosterTest);

TEST_F(BasecampTodoPosterTest, PostWritesTheTimeEntryOnTheChosenTodoItem)
{
    storeAPIKey();
    answerPost();
    // 5400 seconds appear as 01:30:00 for each %@ in the title and as 1.500 in the hours element.
    ZRHeartbeat::setCurrentTime(5400);
    // The day is taken before and after the post, as midnight may fall between and the entry may
    // carry either date.
    const QDate before = QDate::currentDate();
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D <%@> \"q\" %@"))));
    const QDate after = QDate::currentDate();

    // The person id goes into the body, so /me.xml has to be asked for first.
    EXPECT_EQ(methodsAndPaths(),
              (QStringList{QStringLiteral("GET /me.xml"), QStringLiteral("POST ") + PostPath}));
    expectAccountRequestsWithXMLHeaders();
    // The body has no XML declaration and no line breaks, and the order of its elements is fixed.
    // The date has the ISO form, as in 2024-03-07, and hours have three decimals. In the
    // description the ampersand and angle brackets are escaped, but the double quotes stay as
    // typed.
    const auto body = [](const QDate& day) {
        return QStringLiteral("<time-entry><person-id>4711</person-id><date>%1</date>"
                              "<hours>1.500</hours><description>R&amp;D &lt;01:30:00&gt; \"q\" "
                              "01:30:00</description></time-entry>")
            .arg(day.toString(Qt::ISODate))
            .toUtf8();
    };
    EXPECT_TRUE(postedBody() == body(before) || postedBody() == body(after))
        << postedBody().constData();
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(BasecampTodoPosterTest, PostsHoursWithThreeDigitsAfterThePoint)
{
    storeAPIKey();
    answerPost();
    // Hours are seconds / 3600 with three decimals. One second is 0.000277..., which is posted as
    // 0.000, the same as no time at all; 2700 seconds give 0.750.
    const QPair<quint64, QByteArray> cases[] = {
        {0, "0.000"}, {1, "0.000"}, {2700, "0.750"}, {5400, "1.500"}, {360000, "100.000"}};
    for (const auto& [seconds, hours] : cases) {
        service.clearRequests();
        ZRHeartbeat::setCurrentTime(seconds);
        EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("plain"))));
        // Matching across the closing hours tag into the description checks both values and their
        // order at once. The title has no placeholder, so its text is the same for every duration.
        EXPECT_TRUE(postedBody().contains("<hours>" + hours + "</hours><description>plain<"))
            << seconds << ": " << postedBody().constData();
    }
}

TEST_F(BasecampTodoPosterTest, WithoutThePersonIdNothingIsPosted)
{
    enableLogging();
    storeAPIKey();
    // An answer without an id, an empty one, a refusal and a truncated one are all treated alike:
    // each ends the post.
    const QPair<int, QByteArray> cases[] = {
        {200, "<person><name>ann</name></person>"},
        {200, ""},
        {401, "HTTP Basic: Access denied."},
        {200, "<person><id"},
    };
    for (const auto& [status, me] : cases) {
        service.clearRequests();
        service.answer(QStringLiteral("GET"), QStringLiteral("/me.xml"), status, me);
        // A POST would be accepted if it were sent, so the false result can only come from the
        // missing person id.
        service.answer(QStringLiteral("POST"), PostPath, 201, "<ok/>");
        EXPECT_FALSE(plugin->postWithDictionary(setup())) << me.constData();
        EXPECT_EQ(methodsAndPaths(), QStringList{QStringLiteral("GET /me.xml")}) << me.constData();
    }
    // Expects one log line per case. The log is not emptied between rounds, so this number has to
    // follow the number of cases above.
    EXPECT_EQ(loggedLines()
                  .filter(QStringLiteral("QVBasecampeTimelineTodoTemplate: No ID in "
                                         "me.xml"))
                  .size(),
              4);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// The stored list has to be selected before the items are fetched, or the items of the first list
// would be asked for instead.
TEST_F(BasecampTodoPosterTest, LoadingSelectsTheStoredListAndItsOpenItem)
{
    storeAPIKey();
    answerLists();
    plugin->setupView();
    plugin->loadFromDictionary(setup());

    EXPECT_EQ(field("_titleField")->text(), QStringLiteral("Fixed it in %@"));
    EXPECT_EQ(field("_addressField")->text(), QStringLiteral("orbit"));
    EXPECT_EQ(field("_apiKeyField")->text(), apiKey());
    EXPECT_EQ(field("_apiKeyField")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(titles(popUp("_todoListPopupButton")),
              (QStringList{QStringLiteral("Launch=100"), QStringLiteral("Bugs & fixes=200")}));
    EXPECT_EQ(selectedId(popUp("_todoListPopupButton")), QStringLiteral("200"));
    // The completed item is left out; the one without "completed" is open.
    EXPECT_EQ(titles(popUp("_todoItemsPopupButton")),
              (QStringList{QStringLiteral("Crash on start=201"), QStringLiteral("Slow menu=203")}));
    EXPECT_EQ(selectedId(popUp("_todoItemsPopupButton")), QStringLiteral("203"));
    EXPECT_TRUE(sslButton()->isChecked());
    EXPECT_TRUE(plugin->validateDataConsistency());
    // Loading and saving without an edit must give back an equal map, with both ids taken from the
    // pop-ups and without the API key.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(), setup());

    // Exactly two requests: the items of list 100 must not be fetched on the way to the stored
    // list 200.
    EXPECT_EQ(methodsAndPaths(),
              (QStringList{QStringLiteral("GET /todo_lists.xml"),
                           QStringLiteral("GET /todo_lists/200/todo_items.xml")}));
    for (const RecordedRequest& request : service.requests()) {
        EXPECT_EQ(request.header(QStringLiteral("authorization")), keyAuthorization());
        EXPECT_EQ(request.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// List 999 does not exist, so list 100 is selected, and the stored item 203 is not in it either.
// Both choices fall back to their first entry.
TEST_F(BasecampTodoPosterTest, AGoneListSelectsTheFirstListAndItsFirstOpenItem)
{
    storeAPIKey();
    answerLists();
    QVariantMap gone = setup();
    gone.insert(QStringLiteral("list"), QStringLiteral("999"));
    gone.insert(QStringLiteral("DontUseSSL"), true);
    plugin->setupView();
    plugin->loadFromDictionary(gone);
    EXPECT_EQ(selectedId(popUp("_todoListPopupButton")), QStringLiteral("100"));
    // List 100 answers in a default namespace.
    EXPECT_EQ(titles(popUp("_todoItemsPopupButton")), QStringList{QStringLiteral("Press=101")});
    EXPECT_FALSE(sslButton()->isChecked());
    // The saved ids are those shown in the pop-ups, so saving replaces the stored 999 and 203 with
    // 100 and 101.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(saved.value(QStringLiteral("list")), QStringLiteral("100"));
    EXPECT_EQ(saved.value(QStringLiteral("todo")), QStringLiteral("101"));
    EXPECT_EQ(saved.value(QStringLiteral("DontUseSSL")), true);
}

TEST_F(BasecampTodoPosterTest, AListWhoseItemsAreAllCompletedCannotBeChosen)
{
    storeAPIKey();
    answerLists();
    // Has to follow answerLists(), as it replaces the items scripted there for list 200.
    service.answer(QStringLiteral("GET"), QStringLiteral("/todo_lists/200/todo_items.xml"), 200,
                   "<todo-items><todo-item><completed>true</completed><content>Done</content>"
                   "<id>9</id></todo-item></todo-items>");
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    // The answer did arrive and merely holds no open item. That is not a failure, so no alert
    // appears, but without an item the setup cannot be valid.
    EXPECT_EQ(popUp("_todoItemsPopupButton")->count(), 0);
    EXPECT_FALSE(plugin->validateDataConsistency());
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup().value(QStringLiteral("todo")), QString());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// An alert depends on whether any answer came, not on whether it could be used. An empty body or a
// timeout alerts; an error page, garbled text or an incomplete document just leaves the pop-up
// empty.
TEST_F(BasecampTodoPosterTest, ListsThatFailToComeAlertAndErrorDocumentsStaySilent)
{
    storeAPIKey();
    const QString listAlert = QStringLiteral("Could not update the todo list list.");
    const QString itemAlert = QStringLiteral("Could not update the todo item list.");
    // Each case scripts one list answer and one item answer. The truncated case cuts the sample
    // before its first closing id tag, so the only list begun there has no name. In the case
    // without an id, the second list is complete and still must not appear: one unusable entry
    // discards the whole answer.
    const struct
    {
        const char* name;
        int status;
        QByteArray lists;
        QByteArray items;
        std::chrono::milliseconds delay;
        // The alerts expected for one failed fetch. When the lists fail, the loop below expects
        // the list alert twice instead.
        QStringList alerts;
        // Zero if the lists failed and 2 if only the items did. The item pop-up is expected to be
        // empty in every case.
        int listCount;
    } cases[] = {
        {"an empty list answer", 200, "", TodoItems200, 0ms, {listAlert}, 0},
        {"no answer in time", 200, TodoLists, TodoItems200, 5s, {listAlert}, 0},
        {"an error page", 401, "<html><body>Access denied</body></html>", TodoItems200, 0ms, {}, 0},
        {"a garbled list answer", 200, "\x01\x02 no lists <<< &", TodoItems200, 0ms, {}, 0},
        {"a truncated list answer",
         200,
         TodoLists.left(TodoLists.indexOf("</id>")),
         TodoItems200,
         0ms,
         {},
         0},
        {"a list without its id",
         200,
         "<todo-lists><todo-list><name>A</name></todo-list><todo-list><id>2</id><name>B</name>"
         "</todo-list></todo-lists>",
         TodoItems200,
         0ms,
         {},
         0},
        {"an empty item answer", 200, TodoLists, "", 0ms, {itemAlert}, 2},
        {"an item without content",
         200,
         TodoLists,
         "<todo-items><todo-item><id>1</id></todo-item></todo-items>",
         0ms,
         {},
         2},
    };
    for (const auto& c : cases) {
        // Alerts pile up over the cases, so the list has to be emptied for the count below to
        // hold.
        alerts.shown.clear();
        service.answer(QStringLiteral("GET"), QStringLiteral("/todo_lists.xml"), c.status, c.lists);
        service.answer(QStringLiteral("GET"), QStringLiteral("/todo_lists/200/todo_items.xml"), 200,
                       c.items);
        // Both lists get the same items answer, so the result does not depend on which one is
        // selected.
        service.answer(QStringLiteral("GET"), QStringLiteral("/todo_lists/100/todo_items.xml"), 200,
                       c.items);
        service.delayAnswers(c.delay);
        // The cap stays in force until it is set again, so each round sets it: 0.3 seconds to run
        // out before the 5 second delay, 2 seconds for the cases answered at once.
        ZRURLConnection::setTimeoutCap(c.delay > 0ms ? 0.3 : 2.0);
        plugin->setupView();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp("_todoListPopupButton")->count(), c.listCount) << c.name;
        EXPECT_EQ(popUp("_todoItemsPopupButton")->count(), 0) << c.name;
        QStringList shown;
        for (const velmora::Alert& alert : alerts.shown) {
            shown << alert.messageText;
            EXPECT_EQ(alert.informativeText,
                      QStringLiteral("Please, check your internet connection and try again."));
            EXPECT_EQ(alert.defaultButton, QStringLiteral("OK"));
        }
        // With no list to choose, the items' refresh fetches the lists once more.
        if (c.listCount == 0 && !c.alerts.isEmpty())
            EXPECT_EQ(shown, (QStringList{listAlert, listAlert})) << c.name;
        else
            EXPECT_EQ(shown, c.alerts) << c.name;
        // Whatever failed, at least one of the two choices is missing, so the setup must not pass
        // as valid.
        EXPECT_FALSE(plugin->validateDataConsistency()) << c.name;
    }
}

// The items can be refreshed only for a selected list. With none selected, the refresh first loads
// the lists, takes the first one and then goes on to its items.
TEST_F(BasecampTodoPosterTest, RefreshingItemsWithoutAListFetchesTheListsFirst)
{
    answerLists();
    plugin->setupView();
    plugin->clearView();
    field("_addressField")->setText(QStringLiteral("orbit"));
    // The key is typed and not stored, which shows that a refresh uses the field's text as it
    // stands, before anything has been saved.
    field("_apiKeyField")->setText(QStringLiteral("typed-k3y"));
    clickRefresh(QStringLiteral("_todoItemsPopupButton"));
    EXPECT_EQ(methodsAndPaths(),
              (QStringList{QStringLiteral("GET /todo_lists.xml"),
                           QStringLiteral("GET /todo_lists/100/todo_items.xml")}));
    EXPECT_EQ(service.requests().first().header(QStringLiteral("authorization")),
              keyAuthorization(QStringLiteral("typed-k3y")));
    EXPECT_EQ(titles(popUp("_todoItemsPopupButton")), QStringList{QStringLiteral("Press=101")});

    // Still no list: the items stay as they were.
    service.answer(QStringLiteral("GET"), QStringLiteral("/todo_lists.xml"), 200, "<todo-lists/>");
    // Empties the lists only; the item pop-up still shows Press from the refresh before. An empty
    // list answer then has to end the refresh after a single request.
    popUp("_todoListPopupButton")->clear();
    service.clearRequests();
    clickRefresh(QStringLiteral("_todoItemsPopupButton"));
    EXPECT_EQ(methodsAndPaths(), QStringList{QStringLiteral("GET /todo_lists.xml")});
    EXPECT_EQ(titles(popUp("_todoItemsPopupButton")), QStringList{QStringLiteral("Press=101")});
}

TEST_F(BasecampTodoPosterTest, AnOlderSetupCarryingTheKeyIsReadAndMovedToTheKeychain)
{
    // An older setup keeps the key under "APIKey". No key is stored in the keychain first, so the
    // one in the setup has to be used.
    QVariantMap older = setup();
    older.insert(QStringLiteral("APIKey"), QStringLiteral("0ld-k3y-in-setup"));
    answerPost();
    answerLists();
    EXPECT_TRUE(plugin->postWithDictionary(older));
    EXPECT_EQ(requestsTo(PostPath).first().header(QStringLiteral("authorization")),
              keyAuthorization(QStringLiteral("0ld-k3y-in-setup")));
    plugin->setupView();
    plugin->loadFromDictionary(older);
    EXPECT_EQ(field("_apiKeyField")->text(), QStringLiteral("0ld-k3y-in-setup"));
    // Saving drops the key from the map and puts it into the keychain, so the next saved setup no
    // longer holds it.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_FALSE(saved.contains(QStringLiteral("APIKey")));
    EXPECT_EQ(storedAPIKey(), QStringLiteral("0ld-k3y-in-setup"));
}

TEST_F(BasecampTodoPosterTest, ValidationNeedsEveryFieldAndBothChoices)
{
    storeAPIKey();
    answerLists();
    plugin->setupView();
    for (const char* name : {"_titleField", "_addressField", "_apiKeyField"}) {
        // Reloading restores what the previous round cleared, and the check after it makes sure
        // that the cleared field is the sole cause of the failure.
        plugin->loadFromDictionary(setup());
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    for (const char* name : {"_todoListPopupButton", "_todoItemsPopupButton"}) {
        // Selecting list and item again before each round keeps the other pop-up filled, so each
        // choice is tested by itself.
        plugin->loadFromDictionary(setup());
        popUp(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    // A cleared view starts with SSL on. Saved in that state, both ids are empty strings and
    // DontUseSSL is false.
    plugin->clearView();
    EXPECT_TRUE(sslButton()->isChecked());
    EXPECT_EQ(popUp("_todoListPopupButton")->count(), 0);
    EXPECT_EQ(popUp("_todoItemsPopupButton")->count(), 0);
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(saved.value(QStringLiteral("list")), QString());
    EXPECT_EQ(saved.value(QStringLiteral("todo")), QString());
    EXPECT_EQ(saved.value(QStringLiteral("DontUseSSL")), false);
}

TEST_F(BasecampTodoPosterTest, ReadsTheRecordedServiceSamples)
{
    SKIP_WITHOUT_FIXTURE(QStringLiteral("Basecamp/todo_lists.xml"));
    SKIP_WITHOUT_FIXTURE(QStringLiteral("Basecamp/todo_items.xml"));
    const QByteArray lists = recordedSample(QStringLiteral("Basecamp/todo_lists.xml"));
    const QByteArray items = recordedSample(QStringLiteral("Basecamp/todo_items.xml"));
    storeAPIKey();
    service.answer(QStringLiteral("GET"), QStringLiteral("/todo_lists.xml"), 200, lists);
    // Only the stored list gets an items answer. It is the second one in the sample, so the items
    // below appear only if the stored list is selected before they are fetched.
    service.answer(QStringLiteral("GET"), QStringLiteral("/todo_lists/9972756/todo_items.xml"), 200,
                   items);
    QVariantMap stored = setup();
    stored.insert(QStringLiteral("list"), QStringLiteral("9972756"));
    stored.insert(QStringLiteral("todo"), QStringLiteral("62504122"));
    plugin->setupView();
    plugin->loadFromDictionary(stored);
    EXPECT_EQ(
        titles(popUp("_todoListPopupButton")),
        (QStringList{QStringLiteral("Stuff and stuff=9973518"), QStringLiteral("Cheese=9972756")}));
    // Counts the open items, as completed ones never reach the pop-up. The text checked next
    // belongs to the stored item 62504122, so this also covers selecting an item by its id.
    EXPECT_EQ(popUp("_todoItemsPopupButton")->count(), 6);
    EXPECT_EQ(popUp("_todoItemsPopupButton")->currentText(), QStringLiteral("eouoeuoeuoe"));
}

TEST_F(BasecampTodoPosterTest, NoAPIKeyReachesTheLog)
{
    enableLogging();
    storeAPIKey();
    answerLists();
    // A refused entry makes the plugin log the answer and its status, which is a further place
    // where the key could slip into the log.
    answerPost(422);
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    // This second key is in use for the refresh and is then saved, so it passes through other
    // steps than the stored key did while loading.
    field("_apiKeyField")->setText(QStringLiteral("typed-n3w-k3y"));
    clickRefresh(QStringLiteral("_todoListPopupButton"));
    plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_FALSE(plugin->postWithDictionary(setup()));

    const QString log = loggedLines().join(u'\n');
    // The expected lines cover the list request, the entry that is sent and the answer with status
    // 422. They prove that each of these steps was logged before the log is searched for the keys.
    EXPECT_TRUE(log.contains(
        QStringLiteral("QVBasecampTimelineTodoPoster: Will be posting request for todo_lists")))
        << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("QVBasecampeTimelineTodoTemplate: Posting <time-entry>")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "QVBasecampeTimelineTodoTemplate: Posted and got back <time-entry/> with status 422")));
    for (const QString& secret : {apiKey(), QStringLiteral("typed-n3w-k3y")})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in\n" << log.toStdString();
}
