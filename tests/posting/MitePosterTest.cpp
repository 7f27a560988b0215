/*
 * Tests the Mite plug-in from both sides: what it posts as a time entry, and how its setup view
 * loads, validates and saves an account. The tests queue answers on the service double, run the
 * plug-in, then compare the recorded requests, the pop-ups, the keychain and the alerts. A post
 * takes its time from the heartbeat clock, so the tests that look at minutes set that clock first.
 * The API key normally lives in the keychain, not in the setup dictionary, and several tests
 * follow it from there into the requests.
 */
#include "PostFailures.h"

#include "ZRHeartbeat.h"

#include <QPushButton>

using namespace std::chrono_literals;

namespace {
// The first name holds an escaped ampersand, so the pop-up title "Website & Shop" shows that
// entities are decoded.
const QByteArray TwoProjects = "<projects type=\"array\">"
                               "<project><id>643</id><name>Website &amp; Shop</name></project>"
                               "<project><id>644</id><name>Support</name></project>"
                               "</projects>";
const QByteArray TwoServices = "<services type=\"array\">"
                               "<service><id>38</id><name>Coding</name></service>"
                               "<service><id>39</id><name>Meetings</name></service>"
                               "</services>";
// The same lists as an answer that declares a default namespace.
const QByteArray NamespacedProjects =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<projects xmlns=\"http://mite.example/api\" type=\"array\">"
    "<project><id>643</id><name>Website &amp; Shop</name></project>"
    "<project><id>644</id><name>Support</name></project></projects>";
const QByteArray NamespacedServices =
    "<services xmlns=\"http://mite.example/api\"><service><id>38</id><name>Coding</name>"
    "</service><service><id>39</id><name>Meetings</name></service></services>";
} // namespace

// The Mite plug-in against a service double standing in for the account "orbit".
class MitePosterTest : public PosterFixture
{
protected:
    MitePosterTest() : PosterFixture("Mite", VELMORA_MITE_PLUGIN) {}

    // The defaults pick the second project and the first service of the lists above, so a
    // selection that merely took the same position in both would fail. The "%@" in the title is
    // where the post puts the clock's time.
    static QVariantMap setup(const QString& project = QStringLiteral("644"),
                             const QString& serviceID = QStringLiteral("38"))
    {
        return {{QStringLiteral("type"), QStringLiteral("Mite")},
                {QStringLiteral("title"), QStringLiteral("Worked %@")},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("project"), project},
                {QStringLiteral("service"), serviceID}};
    }
    // The default key is made of characters that matter in a URL: "+", "/", "=" and "&" must be
    // percent-encoded in a query but go unchanged into a header. Both keychain names contain
    // "orbit", the address in setup(), and have to change along with it.
    void storeKey(const QString& key = QStringLiteral("k3y+/=&x"))
    {
        storeSecret(QStringLiteral("QVVLMiteorbit"), QStringLiteral("orbit"), key);
    }
    void answerLists(const QByteArray& projects = TwoProjects,
                     const QByteArray& services = TwoServices)
    {
        service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 200, projects);
        service.answer(QStringLiteral("GET"), QStringLiteral("/services.xml"), 200, services);
    }
    // The body is the same for whatever status is passed, so a failing post in these tests fails
    // by its status alone.
    void answerPost(int status = 201)
    {
        service.answer(QStringLiteral("POST"), QStringLiteral("/time_entries.xml"), status,
                       "<time-entry><id>1</id></time-entry>");
    }
    // Takes the latest post, so loops that post repeatedly can check each body without clearing
    // the record. With no post recorded it returns an empty array, which fails a comparison
    // instead of reading past the list.
    QByteArray postedBody() const
    {
        const QList<RecordedRequest> posts = requestsTo(QStringLiteral("/time_entries.xml"));
        return posts.isEmpty() ? QByteArray() : posts.last().body;
    }

    // What the shared post failures need.
    void readyToPost() { storeKey(); }
    void answerPostWith(int status, const QByteArray& body)
    {
        service.answer(QStringLiteral("POST"), QStringLiteral("/time_entries.xml"), status, body);
    }
    // Pairs a status with whether the post should succeed. 299 and 300 sit on either side of the
    // upper limit, so the whole 2xx range counts as success and a redirect status does not.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {300, false}, {422, false}, {500, false}},
        "<time-entry><id>1</id></time-entry>"};
};
INSTANTIATE_TYPED_TEST_SUITE_P(Mite, PostFailures, MitePosterTest);

TEST_F(MitePosterTest, PostSendsTheTimeEntryWithTheKeyInItsHeader)
{
    storeKey();
    answerPost();
    // 5400 seconds are 90 minutes, which the body below shows twice: as 90 in the minutes element
    // and as 01:30:00 in the note.
    ZRHeartbeat::setCurrentTime(5400);
    EXPECT_TRUE(plugin->postWithDictionary(setup()));

    // One request in total means that posting does not fetch the lists first.
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest post = service.requests().first();
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    EXPECT_EQ(post.path, QStringLiteral("/time_entries.xml"));
    EXPECT_TRUE(post.query.isEmpty());
    EXPECT_EQ(post.header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));
    EXPECT_EQ(post.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
    EXPECT_EQ(post.header(QStringLiteral("content-type")), QStringLiteral("application/xml"));
    // The header holds the key exactly as stored, without percent-encoding.
    EXPECT_EQ(post.header(QStringLiteral("x-miteapikey")), QStringLiteral("k3y+/=&x"));
    EXPECT_TRUE(post.header(QStringLiteral("authorization")).isEmpty());
    // The whole document is compared, so the order of the elements is fixed too: minutes, note,
    // service, then project.
    EXPECT_EQ(post.body, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><time-entry>"
                                    "<minutes>90</minutes><note>Worked 01:30:00</note>"
                                    "<service-id>38</service-id><project-id>644</project-id>"
                                    "</time-entry>"));
}

TEST_F(MitePosterTest, TheDocumentLeavesOutWhatStaysNoneAndEscapesTheNote)
{
    storeKey();
    answerPost();
    // 61 seconds become 1 whole minute, while the note keeps the odd second as 00:01:01.
    ZRHeartbeat::setCurrentTime(61);
    struct Case
    {
        QString project, serviceID, title;
        QByteArray body;
    };
    // The first case leaves out both ids and has "&", "<" and ">" around the placeholder, which is
    // filled in while the rest is escaped. The other two leave out one id each, and their titles
    // have no placeholder, so they pass through unchanged.
    const Case cases[] = {
        {"", "", "R&D <%@>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><time-entry><minutes>1</minutes>"
         "<note>R&amp;D &lt;00:01:01&gt;</note></time-entry>"},
        {"644", "", "p",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><time-entry><minutes>1</minutes>"
         "<note>p</note><project-id>644</project-id></time-entry>"},
        {"", "38", "s",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><time-entry><minutes>1</minutes>"
         "<note>s</note><service-id>38</service-id></time-entry>"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh setup, and the insert replaces the default title under the
        // same key.
        QVariantMap posted = setup(c.project, c.serviceID);
        posted.insert(QStringLiteral("title"), c.title);
        EXPECT_TRUE(plugin->postWithDictionary(posted));
        EXPECT_EQ(postedBody(), c.body);
    }
}

TEST_F(MitePosterTest, PostsTheClocksSecondsAsWholeMinutesRoundedDown)
{
    storeKey();
    answerPost();
    // Each pair is seconds and expected minutes, mostly just below and exactly on a boundary. The
    // last is 6000 * 60 + 59, a little over 100 hours, and still drops its 59 seconds.
    const QPair<quint64, QByteArray> cases[] = {
        {0, "0"}, {59, "0"}, {60, "1"}, {119, "1"}, {3599, "59"}, {3600, "60"}, {360059, "6000"}};
    for (const auto& [seconds, minutes] : cases) {
        ZRHeartbeat::setCurrentTime(seconds);
        // A clock at 0 posts as well: no time worked is sent as 0 minutes and not refused.
        EXPECT_TRUE(plugin->postWithDictionary(setup()));
        // The tags are part of the search, so an expected "0" cannot match inside "60".
        EXPECT_TRUE(postedBody().contains("<minutes>" + minutes + "</minutes>"))
            << seconds << " " << postedBody().constData();
    }
}

TEST_F(MitePosterTest, AnOlderSetupWithItsKeyInsideStillPostsAndSavingMovesIt)
{
    answerPost();
    answerLists();
    QVariantMap older = setup();
    older.insert(QStringLiteral("APIKey"), QStringLiteral("old-key"));
    // Nothing has been put in the keychain at this point, so the post has to take the key from the
    // dictionary.
    EXPECT_TRUE(plugin->postWithDictionary(older));
    EXPECT_EQ(requestsTo(QStringLiteral("/time_entries.xml"))
                  .first()
                  .header(QStringLiteral("x-miteapikey")),
              QStringLiteral("old-key"));

    plugin->setupView();
    plugin->loadFromDictionary(older);
    EXPECT_EQ(field("_apiKeyField")->text(), QStringLiteral("old-key"));
    // Saving does two things with the key shown in the field: it leaves it out of the returned
    // dictionary and writes it to the keychain under the account's address.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_FALSE(saved.contains(QStringLiteral("APIKey")));
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLMiteorbit"), QStringLiteral("orbit")).password,
              QStringLiteral("old-key"));

    // The keychain wins over a key left in the setup.
    storeKey(QStringLiteral("new-key"));
    // The save returned a new dictionary, so this one still holds "old-key" and really competes
    // with the keychain's "new-key".
    EXPECT_TRUE(plugin->postWithDictionary(older));
    EXPECT_EQ(requestsTo(QStringLiteral("/time_entries.xml"))
                  .last()
                  .header(QStringLiteral("x-miteapikey")),
              QStringLiteral("new-key"));
}

TEST_F(MitePosterTest, LoadingFetchesBothListsAndSelectsTheStoredIds)
{
    storeKey();
    answerLists();
    plugin->setupView();
    plugin->loadFromDictionary(setup());

    EXPECT_EQ(field("_notesField")->text(), QStringLiteral("Worked %@"));
    EXPECT_EQ(field("_addressField")->text(), QStringLiteral("orbit"));
    EXPECT_EQ(field("_apiKeyField")->text(), QStringLiteral("k3y+/=&x"));
    EXPECT_EQ(field("_apiKeyField")->echoMode(), QLineEdit::Password);
    // Two fixed items come before the fetched ones: "None" with an empty id, and one with neither
    // title nor id. Fetched entries therefore start at index 2.
    EXPECT_EQ(titles(popUp("_projectsPopupButton")),
              (QStringList{QStringLiteral("None="), QStringLiteral("="),
                           QStringLiteral("Website & Shop=643"), QStringLiteral("Support=644")}));
    EXPECT_EQ(titles(popUp("_servicesPopupButton")),
              (QStringList{QStringLiteral("None="), QStringLiteral("="),
                           QStringLiteral("Coding=38"), QStringLiteral("Meetings=39")}));
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("644"));
    EXPECT_EQ(selectedId(popUp("_servicesPopupButton")), QStringLiteral("38"));
    // Loading and saving without a change gives back the same dictionary, which also shows that
    // the key from the keychain was not added to it.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(), setup());

    const QList<RecordedRequest> requests = service.requests();
    // This stops the test on a wrong count, since the indexed reads below need both requests.
    // Their order counts as well: projects first, then services.
    ASSERT_EQ(requests.size(), 2);
    // The project list carries the key in its query, percent-encoded, and in no header.
    EXPECT_EQ(requests.at(0).method, QStringLiteral("GET"));
    EXPECT_EQ(requests.at(0).path, QStringLiteral("/projects.xml"));
    // Here "+" becomes %2B, "/" %2F, "=" %3D and "&" %26. A bare "&" would end the value early and
    // cut the key down to "k3y+/=".
    EXPECT_EQ(requests.at(0).query, QStringLiteral("api_key=k3y%2B%2F%3D%26x"));
    EXPECT_TRUE(requests.at(0).header(QStringLiteral("x-miteapikey")).isEmpty());
    // The service list carries it in its header.
    EXPECT_EQ(requests.at(1).method, QStringLiteral("GET"));
    EXPECT_EQ(requests.at(1).path, QStringLiteral("/services.xml"));
    EXPECT_TRUE(requests.at(1).query.isEmpty());
    EXPECT_EQ(requests.at(1).header(QStringLiteral("x-miteapikey")), QStringLiteral("k3y+/=&x"));
    EXPECT_EQ(requests.at(1).header(QStringLiteral("accept")), QStringLiteral("application/xml"));
    for (const RecordedRequest& request : requests)
        EXPECT_EQ(request.header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(MitePosterTest, ListsThatDeclareADefaultNamespaceReadTheSame)
{
    storeKey();
    answerLists(NamespacedProjects, NamespacedServices);
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    // Skips the two fixed items to compare just the fetched ones, which must equal those read from
    // the lists without a namespace.
    EXPECT_EQ(titles(popUp("_projectsPopupButton")).mid(2),
              (QStringList{QStringLiteral("Website & Shop=643"), QStringLiteral("Support=644")}));
    EXPECT_EQ(titles(popUp("_servicesPopupButton")).mid(2),
              (QStringList{QStringLiteral("Coding=38"), QStringLiteral("Meetings=39")}));
}

TEST_F(MitePosterTest, StoredIdsMissingOrEmptySelectNoneAndSaveEmpty)
{
    storeKey();
    answerLists();
    plugin->setupView();
    // 999 is in neither list entry and the service id is empty, so the two pop-ups reach "None" by
    // different routes.
    plugin->loadFromDictionary(setup(QStringLiteral("999"), QString()));
    EXPECT_EQ(popUp("_projectsPopupButton")->currentText(), QStringLiteral("None"));
    EXPECT_EQ(popUp("_servicesPopupButton")->currentText(), QStringLiteral("None"));
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    // The unknown id 999 is not kept: saving writes the id of the selected item, and that of
    // "None" is empty.
    EXPECT_EQ(saved.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(saved.value(QStringLiteral("service")), QString(""));
    EXPECT_TRUE(plugin->validateDataConsistency()); // "None" is a valid choice
}

TEST_F(MitePosterTest, AFailingListAlertsAndLeavesOnlyNone)
{
    storeKey();
    struct Case
    {
        int status;
        QByteArray body;
        std::chrono::milliseconds delay;
    };
    // Four ways to fail: a server error, a refused key, a success status with an empty body, and a
    // good project list that arrives too late.
    const Case failures[] = {
        {500, "<error/>", 0ms}, {401, "Denied", 0ms}, {200, "", 0ms}, {200, TwoProjects, 5s}};
    for (const Case& failure : failures) {
        answerLists(failure.body, failure.body);
        // These replace the 200 answers that answerLists() has just set for the same two paths.
        service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), failure.status,
                       failure.body);
        service.answer(QStringLiteral("GET"), QStringLiteral("/services.xml"), failure.status,
                       failure.body);
        service.delayAnswers(failure.delay);
        // The delayed case waits 5 seconds against a cap of 0.3, so it times out quickly; the
        // others answer at once and keep the usual 2 seconds.
        ZRURLConnection::setTimeoutCap(failure.delay.count() ? 0.3 : 2.0);
        // Alerts add up across the passes, and the count of two below is meant for one load.
        alerts.shown.clear();
        plugin->setupView();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(titles(popUp("_projectsPopupButton")),
                  (QStringList{QStringLiteral("None="), QStringLiteral("=")}))
            << failure.status;
        EXPECT_EQ(popUp("_servicesPopupButton")->count(), 2);
        // One alert for each list, in the order of fetching, shows that a failed project list does
        // not keep the service list from being asked for. The assertion also guards the two
        // indexed reads that follow.
        ASSERT_EQ(alerts.shown.size(), 2) << failure.status;
        EXPECT_EQ(alerts.shown.at(0).messageText,
                  QStringLiteral("Could not update the project list."));
        EXPECT_EQ(alerts.shown.at(1).messageText,
                  QStringLiteral("Could not update the service list."));
        for (const velmora::Alert& alert : alerts.shown) {
            EXPECT_EQ(alert.informativeText,
                      QStringLiteral("Please, check your internet connection and try again."));
            EXPECT_EQ(alert.defaultButton, QStringLiteral("OK"));
            EXPECT_TRUE(alert.alternateButton.isEmpty());
        }
    }
}

TEST_F(MitePosterTest, AGarbledListGivesNoEntriesAndNoAlert)
{
    storeKey();
    // The project list breaks off inside a tag after a complete id, and the service list is no XML
    // at all. Both come with status 200 and a body that is not empty, so they count as received
    // and raise no alert, unlike the empty body in the test above.
    answerLists("<projects><project><id>1</id><nam", "not xml at all");
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp("_servicesPopupButton")->count(), 2);
    // An upper limit is enough here: the half-read project must not become an entry, while the
    // number of fixed items is left open.
    EXPECT_LE(popUp("_projectsPopupButton")->count(), 2);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(MitePosterTest, ReadsTheRecordedSkeletonLists)
{
    const QByteArray projects = ServiceDouble::fixture(QStringLiteral("Mite/projects.xml"));
    const QByteArray services = ServiceDouble::fixture(QStringLiteral("Mite/services.xml"));
    // A sample that is not available comes back empty, and the test is then skipped instead of
    // failed.
    if (projects.isEmpty() || services.isEmpty())
        GTEST_SKIP() << "the recorded Mite samples are not in "
                     << ServiceDouble::fixturesFolder().toStdString();
    storeKey();
    // The published samples hold "..." where the fields would be: no entries, no alert.
    answerLists(projects, services);
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    // A count of 2 means the two fixed items and no fetched entry.
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 2);
    EXPECT_EQ(popUp("_servicesPopupButton")->count(), 2);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(MitePosterTest, RefreshButtonsFetchWithTheAccountAsTyped)
{
    // No key is stored and no setup is loaded, so the address and key in the request can come only
    // from the text fields.
    answerLists();
    plugin->setupView();
    field("_addressField")->setText(QStringLiteral("orbit"));
    field("_apiKeyField")->setText(QStringLiteral("typed"));
    // A refresh button is found under its pop-up's name with "RefreshButton" added.
    control<QPushButton>("_servicesPopupButtonRefreshButton")->click();
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().header(QStringLiteral("x-miteapikey")),
              QStringLiteral("typed"));
    // The two fixed items and two services make 4. The project pop-up stays at 0, as its own list
    // was not fetched and even "None" arrives with a fetch.
    EXPECT_EQ(popUp("_servicesPopupButton")->count(), 4);
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
}

TEST_F(MitePosterTest, SavingKeepsTheKeyInTheKeychainOnly)
{
    storeKey();
    answerLists();
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    field("_apiKeyField")->setText(QStringLiteral("changed"));
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    // QVariantMap returns its keys sorted, hence the alphabetical list. Comparing all of them
    // would reveal the key under any name, not just "APIKey".
    EXPECT_EQ(saved.keys(), (QStringList{QStringLiteral("address"), QStringLiteral("project"),
                                         QStringLiteral("service"), QStringLiteral("title"),
                                         QStringLiteral("type")}));
    // The typed key has replaced the stored one, so saving alone updates the keychain, without a
    // post or a refresh.
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLMiteorbit"), QStringLiteral("orbit")).password,
              QStringLiteral("changed"));
}

TEST_F(MitePosterTest, ValidationNeedsTheThreeTextFieldsOnly)
{
    storeKey();
    answerLists();
    plugin->setupView();
    for (const char* name : {"_notesField", "_addressField", "_apiKeyField"}) {
        // Loading again refills the field that the previous pass cleared, so one field is empty at
        // a time. The assertion after it shows that the view was valid just before.
        plugin->loadFromDictionary(setup());
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    plugin->clearView();
    for (const char* name : {"_notesField", "_addressField", "_apiKeyField"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    // Clearing the view removes the fixed items too, so the count is 0 here and not the 2 left by
    // a failed fetch.
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    EXPECT_EQ(popUp("_servicesPopupButton")->count(), 0);
}

TEST_F(MitePosterTest, TheKeyNeverReachesTheLog)
{
    // Logging comes on before the key is stored or used, so the search at the end covers the whole
    // run.
    enableLogging();
    storeKey(QStringLiteral("S3cretMiteKey"));
    answerLists();
    answerPost(422);
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    // The second load meets a failing project list. That request has the key in its query, so
    // logging its full URL on failure would expose the key.
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 500, "");
    plugin->loadFromDictionary(setup());

    const QString log = loggedLines().join(u'\n');
    // The expected line proves that the log was on, without which the absence checks below would
    // pass on an empty text. The URL in it stops at "projects.xml", before the query.
    EXPECT_TRUE(
        log.contains(QStringLiteral("Mite: Asking for projects at URL: http://%1/projects.xml")
                         .arg(accountHost(QStringLiteral("orbit")))))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" 500")));
    EXPECT_FALSE(log.contains(QStringLiteral("S3cretMiteKey"))) << log.toStdString();
    // Not even the parameter's name may appear, which would also catch a query logged with its key
    // in percent-encoded form.
    EXPECT_FALSE(log.contains(QStringLiteral("api_key"))) << log.toStdString();
}
