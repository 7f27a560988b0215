/*
 * Takes the Harvest plug-in through its whole cycle: loading a stored setup into the view,
 * fetching the project and task lists, validating, saving, and posting the time on the clock. A
 * test prepares the keychain and the service's answers first, because loading and posting send
 * their requests straight away. It then looks at the recorded requests, the widgets, the keychain
 * or the alerts. The fixture class also carries the hooks with which the shared failure tests run
 * against this plug-in.
 */
#include "HarvestPosterFixture.h"
#include "PostFailures.h"

#include "ZRHeartbeat.h"
#include "ZRXMLDocument.h"

#include <QPushButton>

using namespace std::chrono_literals;

class HarvestPosterTest : public HarvestPosterFixture
{
protected:
    // What the shared post failures need.
    void readyToPost() { storePassword(); }
    void answerPostWith(int status, const QByteArray& body)
    {
        service.answer(QStringLiteral("POST"), QStringLiteral("/daily/add"), status, body);
    }
    // Pairs a status with whether the post should count as done. The samples from 200 to 299
    // succeed and 300, just past that range, already fails, which pins the upper edge.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {300, false}, {401, false}, {500, false}},
        "<answer/>"};
};
// Runs the shared typed tests once more with this fixture as their type parameter; "Harvest"
// becomes the prefix of their names.
INSTANTIATE_TYPED_TEST_SUITE_P(Harvest, PostFailures, HarvestPosterTest);

TEST_F(HarvestPosterTest, PostSendsOneTimeEntry)
{
    storePassword();
    service.answer(QStringLiteral("POST"), QStringLiteral("/daily/add"), 201,
                   "<add><day_entry><id>195168</id><hours>1.5</hours></day_entry></add>");
    // 5400 seconds are an hour and a half. The request shows this twice: as 01:30:00 wherever the
    // title has %@, and as 1.500000 in the hours element.
    ZRHeartbeat::setCurrentTime(5400);
    // The entry is stamped with the current day, so the date is read on both sides of the post. If
    // midnight falls in between, the body may carry either day.
    const QDate before = QDate::currentDate();
    // The title has two placeholders, which must both be replaced, and characters that XML
    // reserves, which must arrive escaped.
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D <%@> at %@"))));
    const QDate after = QDate::currentDate();

    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest post = service.requests().first();
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    EXPECT_EQ(post.path, QStringLiteral("/daily/add"));
    EXPECT_EQ(post.header(QStringLiteral("host")), accountHost());
    EXPECT_EQ(post.header(QStringLiteral("authorization")),
              basic(QStringLiteral("ann:orbit-pa55")));
    EXPECT_EQ(post.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
    EXPECT_EQ(post.header(QStringLiteral("content-type")), QStringLiteral("application/xml"));

    // The expected body is compared byte for byte, so the declaration, the order of the elements,
    // the escaping and the closing line break all matter.
    const auto body = [](const QDate& day) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<request><notes>R&amp;D &lt;01:30:00&gt; at 01:30:00</notes>"
                              "<hours>1.500000</hours><project_id>2</project_id>"
                              "<task_id>20</task_id><spent_at>%1</spent_at></request>\n")
            .arg(spentAt(day))
            .toUtf8();
    };
    EXPECT_TRUE(post.body == body(before) || post.body == body(after)) << post.body.constData();

    // Reading the body back shows that it is well-formed XML and that unescaping the notes returns
    // the title with its times filled in.
    const ZRXMLDocument document = ZRXMLDocument::documentWithData(post.body);
    QStringList order;
    for (const ZRXMLNode& child : document.rootElement().children())
        order << child.name();
    EXPECT_EQ(order, (QStringList{QStringLiteral("notes"), QStringLiteral("hours"),
                                  QStringLiteral("project_id"), QStringLiteral("task_id"),
                                  QStringLiteral("spent_at")}));
    EXPECT_EQ(document.stringValuesForXPath(QStringLiteral("request/notes")),
              QStringList{QStringLiteral("R&D <01:30:00> at 01:30:00")});
}

TEST_F(HarvestPosterTest, PostsTheClocksSecondsAsHours)
{
    storePassword();
    service.answer(QStringLiteral("POST"), QStringLiteral("/daily/add"), 201, "<ok/>");
    // Hours are the seconds divided by 3600, rounded to six decimals: 1 / 3600 = 0.00027777...
    // becomes 0.000278, and 3599 / 3600 = 0.99972222... becomes 0.999722. The last case, 360000
    // seconds, must give 100 hours and not start again after a day.
    const QPair<quint64, QString> cases[] = {{0, QStringLiteral("0.000000")},
                                             {1, QStringLiteral("0.000278")},
                                             {3599, QStringLiteral("0.999722")},
                                             {360000, QStringLiteral("100.000000")}};
    for (const auto& [seconds, hours] : cases) {
        ZRHeartbeat::setCurrentTime(seconds);
        // Dropping the requests of the previous round leaves one post to find, so first() below is
        // the post of this round.
        service.clearRequests();
        // A title without %@ must be sent as it is, with no time appended.
        EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("no placeholder"))));
        ASSERT_EQ(posts().size(), 1);
        const ZRXMLDocument sent = ZRXMLDocument::documentWithData(posts().first().body);
        EXPECT_EQ(sent.stringValuesForXPath(QStringLiteral("request/hours")), QStringList{hours});
        EXPECT_EQ(sent.stringValuesForXPath(QStringLiteral("request/notes")),
                  QStringList{QStringLiteral("no placeholder")});
    }
}

// A missing keychain item does not stop the post. The request goes out with the login and nothing
// after the colon, the service's 401 makes the post fail, and no alert appears.
TEST_F(HarvestPosterTest, PostWithoutAStoredPasswordSendsAnEmptyOne)
{
    service.answer(QStringLiteral("POST"), QStringLiteral("/daily/add"), 401, "Denied");
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts().first().header(QStringLiteral("authorization")),
              basic(QStringLiteral("ann:")));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(HarvestPosterTest,
       PostSendsNothingWhenTheKeychainCannotBeReadWithUnavailableInMemoryKeychain)
{
    // The password is stored before the keychain becomes unavailable, so the failure comes from
    // reading the keychain and not from a missing item. Unlike a missing item, this ends the post
    // before a request is sent and shows an alert.
    storePassword();
    keychain.setUnavailable(QStringLiteral("No keychain service is running."));
    const velmora::PlatformServices noKeyring(keychain, authorizer, alerts);
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    EXPECT_TRUE(service.requests().isEmpty());
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText, QStringLiteral("Could not use the keyring."));
}

TEST_F(HarvestPosterTest, AnAccountNameThatIsNoHostNameReachesNoServer)
{
    // With a password in place, the account name is the one thing left that can make these posts
    // fail.
    storePassword();
    // The account becomes part of the host name, so a value that cannot be one has to be refused
    // before a request is made. A slash or question mark would end the host early, a space is not
    // allowed in it, an @ would turn the text before it into user information, and an empty
    // account leaves no name at all.
    for (const QString& account : {QStringLiteral("evil.example/x?"), QStringLiteral("a b"),
                                   QStringLiteral("ann@orbit"), QString()}) {
        QVariantMap bad = setup();
        bad.insert(QStringLiteral("address"), account);
        EXPECT_FALSE(plugin->postWithDictionary(bad)) << account.toStdString();
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(HarvestPosterTest, LoadingFillsTheViewAndSelectsTheStoredIds)
{
    storePassword();
    // The answers must be registered before loading, because loadFromDictionary() fetches both
    // lists itself.
    answerLists();
    plugin->setupView();
    plugin->loadFromDictionary(setup());

    EXPECT_EQ(field("_postTitleField")->text(), QStringLiteral("Worked %@"));
    EXPECT_EQ(field("_postAddressField")->text(), QStringLiteral("orbit"));
    EXPECT_EQ(field("_postUsernameField")->text(), QStringLiteral("ann"));
    EXPECT_EQ(field("_postPasswordField")->text(), QStringLiteral("orbit-pa55"));
    EXPECT_EQ(field("_postPasswordField")->echoMode(), QLineEdit::Password);
    // Each entry is compared as name=id, in the order in which the service listed them.
    EXPECT_EQ(titles(popUp("_projectsPopupButton")),
              (QStringList{QStringLiteral("Website=1"), QStringLiteral("Mobile & Tablet=2"),
                           QStringLiteral("Support=3")}));
    // Neither id belongs to a first item, so these two checks show that the stored ids were looked
    // up once the lists had been filled.
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("2"));
    EXPECT_EQ(selectedId(popUp("_tasksPopupButton")), QStringLiteral("20"));
    EXPECT_TRUE(plugin->validateDataConsistency());

    const QList<RecordedRequest> requests = service.requests();
    // Loading costs one request for each list, projects before tasks, and both carry the password
    // from the keychain.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).path, QStringLiteral("/projects.xml"));
    EXPECT_EQ(requests.at(1).path, QStringLiteral("/tasks.xml"));
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(request.method, QStringLiteral("GET"));
        EXPECT_EQ(request.header(QStringLiteral("host")), accountHost());
        EXPECT_EQ(request.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
        EXPECT_EQ(request.header(QStringLiteral("authorization")),
                  basic(QStringLiteral("ann:orbit-pa55")));
        EXPECT_TRUE(request.body.isEmpty());
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(HarvestPosterTest, AStoredIdNoLongerListedLeavesTheFirstItem)
{
    storePassword();
    answerLists();
    QVariantMap gone = setup();
    // Project 99 is not in the list, so the selection stays on the first item, id 1. Saving reads
    // the selection and not the loaded setup, so 1 is what gets written.
    gone.insert(QStringLiteral("project"), QStringLiteral("99"));
    plugin->setupView();
    plugin->loadFromDictionary(gone);
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("1"));
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup().value(QStringLiteral("project")),
              QStringLiteral("1"));
}

TEST_F(HarvestPosterTest, ReadsTheRecordedServiceLists)
{
    // The recorded samples are optional: without them the test is skipped and does not fail.
    SKIP_WITHOUT_FIXTURE(QStringLiteral("Harvest/projects.xml"));
    SKIP_WITHOUT_FIXTURE(QStringLiteral("Harvest/tasks.xml"));
    storePassword();
    service.answerWithFixture(QStringLiteral("GET"), QStringLiteral("/projects.xml"),
                              QStringLiteral("Harvest/projects.xml"));
    service.answerWithFixture(QStringLiteral("GET"), QStringLiteral("/tasks.xml"),
                              QStringLiteral("Harvest/tasks.xml"));
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    // Each recorded list has a single entry with id 1, so the stored ids 2 and 20 match nothing
    // here; only the reading of the lists is checked.
    EXPECT_EQ(titles(popUp("_projectsPopupButton")), QStringList{QStringLiteral("SuprGlu=1")});
    EXPECT_EQ(titles(popUp("_tasksPopupButton")), QStringList{QStringLiteral("UI Design=1")});
}

TEST_F(HarvestPosterTest, AListThatFailsAlertsAndLeavesItsPopUpEmpty)
{
    storePassword();
    // Only the project list fails. The tasks are still fetched and shown, the other fields keep
    // what was loaded, and one alert appears. Validation then fails because no project is
    // selected.
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 500, "");
    service.answer(QStringLiteral("GET"), QStringLiteral("/tasks.xml"), 200, TwoTasks);
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    EXPECT_EQ(popUp("_tasksPopupButton")->count(), 2);
    EXPECT_EQ(field("_postPasswordField")->text(), QStringLiteral("orbit-pa55"));
    ASSERT_EQ(alerts.shown.size(), 1);
    const velmora::Alert& alert = alerts.shown.first();
    EXPECT_EQ(alert.messageText, QStringLiteral("Could not update the project list."));
    EXPECT_EQ(alert.informativeText,
              QStringLiteral("Please, check your internet connection and try again."));
    EXPECT_EQ(alert.defaultButton, QStringLiteral("OK"));
    EXPECT_TRUE(alert.alternateButton.isEmpty());
    EXPECT_FALSE(plugin->validateDataConsistency());
}

TEST_F(HarvestPosterTest, AServiceThatHangsAlertsForEachList)
{
    storePassword();
    answerLists();
    // The answers exist but are held back for 5 seconds, far beyond the cap of 0.3 seconds, so
    // both fetches time out. The cap also keeps the test short.
    service.delayAnswers(5s);
    ZRURLConnection::setTimeoutCap(0.3);
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    EXPECT_EQ(popUp("_tasksPopupButton")->count(), 0);
    // The first timeout does not cancel the second fetch, so each list brings its own alert.
    ASSERT_EQ(alerts.shown.size(), 2);
    EXPECT_EQ(alerts.shown.at(1).messageText, QStringLiteral("Could not update the project list."));
}

TEST_F(HarvestPosterTest, AnErrorPageInsteadOfAListShowsNoAlert)
{
    storePassword(QStringLiteral("wrong"));
    // The service did answer, but the page has no project or task elements. The result is two
    // empty lists and not a failed fetch, so no alert is shown and validation is what rejects the
    // setup.
    const QByteArray page = "<html><body><h1>401 Unauthorized</h1></body></html>";
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 401, page,
                   QStringLiteral("text/html"));
    service.answer(QStringLiteral("GET"), QStringLiteral("/tasks.xml"), 401, page,
                   QStringLiteral("text/html"));
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    EXPECT_EQ(popUp("_tasksPopupButton")->count(), 0);
    EXPECT_TRUE(alerts.shown.isEmpty());
    EXPECT_FALSE(plugin->validateDataConsistency());
}

TEST_F(HarvestPosterTest, RefreshButtonsFetchWithTheAccountAsTyped)
{
    // No password is stored and no setup is loaded, so the login and password in the request can
    // come only from the fields. The login differs from the one in setup() for the same reason.
    answerLists();
    plugin->setupView();
    field("_postAddressField")->setText(QStringLiteral("orbit"));
    field("_postUsernameField")->setText(QStringLiteral("bob"));
    field("_postPasswordField")->setText(QStringLiteral("typed-pw"));
    // Calling setupView() again returns the view that already exists, so the button found here
    // works with the fields just filled in. Its object name is that of the pop-up followed by
    // RefreshButton.
    plugin->setupView()
        ->findChild<QPushButton*>(QStringLiteral("_tasksPopupButtonRefreshButton"))
        ->click();
    // A refresh button fetches its own list only; the projects stay empty although an answer for
    // them is ready.
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().path, QStringLiteral("/tasks.xml"));
    EXPECT_EQ(service.requests().first().header(QStringLiteral("authorization")),
              basic(QStringLiteral("bob:typed-pw")));
    EXPECT_EQ(popUp("_tasksPopupButton")->count(), 2);
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
}

TEST_F(HarvestPosterTest, SavingWritesTheSetupAndKeepsThePasswordInTheKeychain)
{
    storePassword();
    answerLists();
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    // The count is taken after loading, so the write made by storePassword() is not held against
    // the save below.
    const int writes = keyring.writeCount();

    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    // Loading and saving without an edit gives back the same keys and values. The password is not
    // among them.
    EXPECT_EQ(saved, setup());
    EXPECT_EQ(keyring.writeCount(), writes); // the same password is not written again

    field("_postPasswordField")->setText(QStringLiteral("changed"));
    // The returned setup is ignored: the call is made because saving also moves the typed password
    // into the keychain.
    plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLann@orbit"), QStringLiteral("ann")).password,
              QStringLiteral("changed"));

    // The keychain item is named after login and account, so a new login gets an item of its own
    // and the one for the old login remains.
    field("_postUsernameField")->setText(QStringLiteral("bob"));
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup().value(QStringLiteral("user")),
              QStringLiteral("bob"));
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLbob@orbit"), QStringLiteral("bob")).password,
              QStringLiteral("changed"));
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLann@orbit"), QStringLiteral("ann")).status,
              velmora::Keychain::Status::Ok);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(HarvestPosterTest, SavingWithEmptyPopUpsStillWritesEveryKey)
{
    plugin->setupView();
    // With the pop-ups empty there is no id to save. The keys for project and task must be present
    // all the same, with empty values.
    plugin->clearView();
    field("_postTitleField")->setText(QStringLiteral("t"));
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    // QVariantMap sorts its keys, so the expected list is alphabetical whatever the order of
    // writing.
    EXPECT_EQ(saved.keys(), (QStringList{QStringLiteral("address"), QStringLiteral("project"),
                                         QStringLiteral("task"), QStringLiteral("title"),
                                         QStringLiteral("type"), QStringLiteral("user")}));
    EXPECT_EQ(saved.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(saved.value(QStringLiteral("type")), QStringLiteral("Harvest"));
}

TEST_F(HarvestPosterTest, ValidationNeedsEveryFieldAndBothSelections)
{
    storePassword();
    answerLists();
    plugin->setupView();
    const char* const fields[] = {"_postTitleField", "_postAddressField", "_postPasswordField",
                                  "_postUsernameField"};
    for (const char* name : fields) {
        // Loading again restores what the previous round cleared. As the setup is valid at this
        // point, the one field emptied next is the only possible cause of the failure.
        plugin->loadFromDictionary(setup());
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    for (const char* name : {"_projectsPopupButton", "_tasksPopupButton"}) {
        plugin->loadFromDictionary(setup());
        // Clearing a pop-up removes its items and with them the selection, while the text fields
        // stay filled.
        popUp(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
}

TEST_F(HarvestPosterTest, ClearingBeforeTheViewExistsDoesNothing)
{
    // At this point no widgets exist, so clearing must return without reaching for them.
    plugin->clearView();
    QWidget* view = plugin->setupView();
    ASSERT_NE(view, nullptr);
    // A second call must hand back the same view; a new one would leave the caller holding widgets
    // that are no longer filled or read.
    EXPECT_EQ(plugin->setupView(), view);

    storePassword();
    answerLists();
    // The view is filled first, since fields that were empty from the start would prove nothing
    // about clearing.
    plugin->loadFromDictionary(setup());
    plugin->clearView();
    for (const char* name :
         {"_postTitleField", "_postAddressField", "_postUsernameField", "_postPasswordField"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    EXPECT_EQ(popUp("_tasksPopupButton")->count(), 0);
}
