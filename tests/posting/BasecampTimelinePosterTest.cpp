/*
 * Checks the Basecamp Timeline poster against a scripted service: a test stores an answer per
 * method and path, calls the plugin, then reads the recorded requests, the view or the log. A post
 * takes three requests: the blank entry of the project, /me.xml for the person id, then the filled
 * entry sent back. The view side loads a stored setup, fetches the projects into a pop-up and
 * saves the choice again. Answers and the API key have to be in place before the plugin is called,
 * and the worked time comes from ZRHeartbeat, which a test sets before posting.
 */
#include "BasecampPosterFixture.h"
#include "PostFailures.h"

#include "ZRHeartbeat.h"
#include "ZRXMLDocument.h"

#include <QDate>

using namespace std::chrono_literals;

namespace {
// A blank time entry as the service hands it out, with elements the post does not fill.
const QByteArray BlankTimeEntry = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<time-entry>\n"
                                  "  <project-id type=\"integer\">22</project-id>\n"
                                  "  <person-id type=\"integer\" nil=\"true\"></person-id>\n"
                                  "  <date type=\"date\" nil=\"true\"></date>\n"
                                  "  <hours type=\"float\">0.0</hours>\n"
                                  "  <description nil=\"true\" lang=\"en\"></description>\n"
                                  "  <todo-item-id type=\"integer\" nil=\"true\"></todo-item-id>\n"
                                  "  <!-- billable when the project says so -->\n"
                                  "</time-entry>\n";
// The 22 in both paths is the project that setup() stores, so paths and setup have to change
// together or the scripted answers no longer match the requests.
const QString TemplatePath = QStringLiteral("/projects/22/time_entries/new.xml");
const QString PostPath = QStringLiteral("/projects/22/time_entries.xml");
} // namespace

// Holds what differs between this poster and other Basecamp ones: its setup keys, its scripted
// answers and the status codes it accepts. It is also the type argument of the shared PostFailures
// suite, so the members that suite uses are tied to it by name.
class BasecampTimelinePosterTest : public BasecampPosterFixture
{
protected:
    BasecampTimelinePosterTest()
        : BasecampPosterFixture("Basecamp Timeline", VELMORA_BASECAMPTIMELINE_PLUGIN)
    {
    }
    // These are exactly the keys the plugin writes when saving; the loading test compares a whole
    // saved map with this one. The API key is left out on purpose, as it belongs in the keychain.
    static QVariantMap setup(const QString& title = QStringLiteral("Worked %@"))
    {
        return {{QStringLiteral("type"), QStringLiteral("Basecamp Timeline")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("project"), QStringLiteral("22")},
                {QStringLiteral("DontUseSSL"), false}};
    }
    // Scripts all three requests of one post. A later answer for the same method and path replaces
    // the earlier one, so a test can call this first and then change a single step.
    void answerPost(const QByteArray& blank = BlankTimeEntry, int status = 201)
    {
        service.answer(QStringLiteral("GET"), TemplatePath, 200, blank);
        service.answer(QStringLiteral("GET"), QStringLiteral("/me.xml"), 200, BasecampMe);
        service.answer(QStringLiteral("POST"), PostPath, status, "<time-entry/>");
    }
    QByteArray postedBody() const { return bodyPostedTo(PostPath); }
    // Returns the texts of all matching children of time-entry. Comparing with a one-element list
    // therefore fails on a missing element and on a duplicate one, not just on a wrong text.
    QStringList posted(const char* element) const
    {
        return ZRXMLDocument::documentWithData(postedBody())
            .stringValuesForXPath(QStringLiteral("time-entry/") + QLatin1String(element));
    }

    // What the shared post failures need.
    void readyToPost()
    {
        storeAPIKey();
        answerPost();
    }
    void answerPostWith(int status, const QByteArray& body)
    {
        // Changes the POST answer only and relies on the two GET answers from readyToPost(). It
        // has to run after that method, whose answerPost() would put the 201 back.
        service.answer(QStringLiteral("POST"), PostPath, status, body);
    }
    // This poster counts the 2xx range as success: 200 and 299 are its tested edges, and 300 is
    // the first code above it that must fail.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {300, false}, {422, false}, {500, false}},
        "<time-entry/>"};
};
INSTANTIATE_TYPED_TEST_SUITE_P(BasecampTimeline, PostFailures, BasecampTimelinePosterTest);

TEST_F(BasecampTimelinePosterTest, PostFillsTheFetchedBlankEntryAndSendsItBack)
{
    storeAPIKey();
    answerPost();
    // 5400 seconds give both expected forms of the time: 5400 / 3600 = 1.5 hours for the hours
    // element and 01:30:00 for each %@ in the title.
    ZRHeartbeat::setCurrentTime(5400);
    // The entry carries the current day, which may change at midnight while the post runs. Taking
    // the day on both sides of the call allows either one in the body.
    const QDate before = QDate::currentDate();
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D <%@> at %@"))));
    const QDate after = QDate::currentDate();

    // The order counts too: the template is fetched before the person, and the POST comes last
    // because it needs both.
    EXPECT_EQ(methodsAndPaths(),
              (QStringList{QStringLiteral("GET ") + TemplatePath, QStringLiteral("GET /me.xml"),
                           QStringLiteral("POST ") + PostPath}));
    expectAccountRequestsWithXMLHeaders();
    // Filled person-id, date and description end up with nil="false" as their sole attribute, so
    // type and lang are gone, while hours keeps its type because only its text changes. The date
    // has no separators, as in 20240307 for 7 March 2024. The ampersand and angle brackets of the
    // title must arrive escaped.
    const auto body = [](const QDate& day) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<time-entry>\n"
                              "  <project-id type=\"integer\">22</project-id>\n"
                              "  <person-id nil=\"false\">4711</person-id>\n"
                              "  <date nil=\"false\">%1</date>\n"
                              "  <hours type=\"float\">1.500000</hours>\n"
                              "  <description nil=\"false\">R&amp;D &lt;01:30:00&gt; at "
                              "01:30:00</description>\n"
                              "  <todo-item-id type=\"integer\" nil=\"true\"/>\n"
                              "  <!-- billable when the project says so -->\n"
                              "</time-entry>\n")
            .arg(day.toString(QStringLiteral("yyyyMMdd")))
            .toUtf8();
    };
    EXPECT_TRUE(postedBody() == body(before) || postedBody() == body(after))
        << postedBody().constData();
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// Basic authorization is made of the API key as the user name and a placeholder as the password.
// The setting replaces that second half, and the loop shows that the GET requests use it as well
// as the POST.
TEST_F(BasecampTimelinePosterTest, ThePlaceholderPasswordIsADeclaredSetting)
{
    storeAPIKey();
    answerPost();
    writeSettings({{QStringLiteral("BasecampPlaceholderPassword"), QStringLiteral("Y")}});
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    for (const RecordedRequest& request : service.requests())
        EXPECT_EQ(request.header(QStringLiteral("authorization")), basic(apiKey() + ":Y"));
}

TEST_F(BasecampTimelinePosterTest, PostsTheDescriptionAndHoursInTheirFormats)
{
    storeAPIKey();
    answerPost();
    // Hours are seconds / 3600 with six decimals: 1 second is 0.00027777..., rounded to 0.000278,
    // and 360000 seconds are 100.000000. Each %@ in a title is replaced, and a title without one
    // is sent as it stands.
    const struct
    {
        quint64 seconds;
        QString title;
        QString hours;
        QString description;
    } cases[] = {
        {0, QStringLiteral("no placeholder"), QStringLiteral("0.000000"),
         QStringLiteral("no placeholder")},
        {1, QStringLiteral("%@ and %@"), QStringLiteral("0.000278"),
         QStringLiteral("00:00:01 and 00:00:01")},
        {5400, QStringLiteral("%@"), QStringLiteral("1.500000"), QStringLiteral("01:30:00")},
        {360000, QStringLiteral("long"), QStringLiteral("100.000000"), QStringLiteral("long")},
    };
    for (const auto& c : cases) {
        // Drops the recorded requests but keeps the scripted answers, so one answerPost() serves
        // all cases and the body read below belongs to the current one.
        service.clearRequests();
        ZRHeartbeat::setCurrentTime(c.seconds);
        EXPECT_TRUE(plugin->postWithDictionary(setup(c.title)));
        EXPECT_EQ(posted("hours"), QStringList{c.hours}) << c.seconds;
        EXPECT_EQ(posted("description"), QStringList{c.description}) << c.seconds;
    }
}

// The expected requests show where the plugin gives up. A template without description or date
// stops it before /me.xml is asked for; a missing person id element or hours element is noticed
// only after that request. In no case may a half-filled entry be sent.
TEST_F(BasecampTimelinePosterTest, AnUnusableTemplateOrPersonPostsNothing)
{
    storeAPIKey();
    const QString getTemplate = QStringLiteral("GET ") + TemplatePath;
    const QString getMe = QStringLiteral("GET /me.xml");
    const struct
    {
        const char* name;
        int templateStatus;
        QByteArray blank;
        QByteArray me;
        // The complete list of requests the case may cause. The truncated template still gets as
        // far as /me.xml, since its description and the begun date element come before the cut.
        QStringList requests;
    } cases[] = {
        {"no description",
         200,
         "<time-entry><person-id/><date/><hours/></time-entry>",
         BasecampMe,
         {getTemplate}},
        {"no date",
         200,
         "<time-entry><description/><person-id/><hours/></time-entry>",
         BasecampMe,
         {getTemplate}},
        {"no person id",
         200,
         "<time-entry><description/><date/><hours/></time-entry>",
         BasecampMe,
         {getTemplate, getMe}},
        {"no hours",
         200,
         "<time-entry><description/><date/><person-id/></time-entry>",
         BasecampMe,
         {getTemplate, getMe}},
        {"a me document without id",
         200,
         BlankTimeEntry,
         "<person><name>ann</name></person>",
         {getTemplate, getMe}},
        {"an empty me document", 200, BlankTimeEntry, "", {getTemplate, getMe}},
        {"a truncated me document", 200, BlankTimeEntry, "<person><id", {getTemplate, getMe}},
        {"an error page for the template",
         404,
         "<html><body><h1>404 Not Found</h1></body></html>",
         BasecampMe,
         {getTemplate}},
        {"garbage", 200, "\x01\x02 no xml", BasecampMe, {getTemplate}},
        {"a truncated template",
         200,
         "<?xml version=\"1.0\"?><time-entry><description nil=\"true\"></description><date",
         BasecampMe,
         {getTemplate, getMe}},
    };
    for (const auto& c : cases) {
        service.clearRequests();
        // Both GET answers are set anew in each round, because answers from the previous case
        // would otherwise stay in force.
        service.answer(QStringLiteral("GET"), TemplatePath, c.templateStatus, c.blank);
        service.answer(QStringLiteral("GET"), QStringLiteral("/me.xml"), 200, c.me);
        // The POST would succeed if it were sent, so a false result has to come from the template
        // or the person and not from a refused entry.
        service.answer(QStringLiteral("POST"), PostPath, 201, "<ok/>");
        EXPECT_FALSE(plugin->postWithDictionary(setup())) << c.name;
        EXPECT_EQ(methodsAndPaths(), c.requests) << c.name;
    }
    // A failed post reports through its return value; no alert may appear for any of these cases.
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(BasecampTimelinePosterTest, AServiceThatHangsFailsThePost)
{
    storeAPIKey();
    answerPost();
    service.delayAnswers(5s);
    // The cap of 0.3 seconds lies far below the 5 second delay, so the first request times out and
    // the test ends without waiting for the late answer.
    ZRURLConnection::setTimeoutCap(0.3);
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    EXPECT_TRUE(requestsTo(PostPath).isEmpty());
}

// An older setup holds the API key under "user". The keychain has to be empty at the start, since
// a key stored there would win and the old one would never be read.
TEST_F(BasecampTimelinePosterTest, AnOlderSetupCarryingTheKeyIsReadAndMovedToTheKeychain)
{
    QVariantMap older = setup();
    older.insert(QStringLiteral("user"), QStringLiteral("0ld-k3y-in-setup"));
    answerPost();
    EXPECT_TRUE(plugin->postWithDictionary(older));
    EXPECT_EQ(requestsTo(PostPath).first().header(QStringLiteral("authorization")),
              keyAuthorization(QStringLiteral("0ld-k3y-in-setup")));

    // Loading a setup into the view fetches the project list, so this answer is needed in addition
    // to those of answerPost().
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 200, BasecampProjects);
    plugin->setupView();
    plugin->loadFromDictionary(older);
    EXPECT_EQ(field("_postUsernameField")->text(), QStringLiteral("0ld-k3y-in-setup"));
    // Saving is the step that moves the key: it leaves "user" out of the new map and writes the
    // text of the key field to the keychain.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_FALSE(saved.contains(QStringLiteral("user")));
    EXPECT_EQ(storedAPIKey(), QStringLiteral("0ld-k3y-in-setup"));

    // Once the keychain has a key, it wins over one left in a setup.
    storeAPIKey();
    // Without this, first() would return the earlier POST, which still carries the old key.
    service.clearRequests();
    EXPECT_TRUE(plugin->postWithDictionary(older));
    EXPECT_EQ(requestsTo(PostPath).first().header(QStringLiteral("authorization")),
              keyAuthorization());
}

TEST_F(BasecampTimelinePosterTest, LoadingFillsTheViewAndSelectsTheStoredProject)
{
    storeAPIKey();
    // The same projects come once without and once with an XML namespace, and both must fill the
    // pop-up alike.
    for (const QByteArray& list : {BasecampProjects, BasecampProjectsWithNamespace}) {
        service.clearRequests();
        service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 200, list);
        QVariantMap stored = setup();
        // The check box means the opposite of the stored value: DontUseSSL = true has to show as
        // an unchecked SSL button.
        stored.insert(QStringLiteral("DontUseSSL"), true);
        plugin->setupView();
        plugin->loadFromDictionary(stored);

        EXPECT_EQ(field("_postTitleField")->text(), QStringLiteral("Worked %@"));
        EXPECT_EQ(field("_postAddressField")->text(), QStringLiteral("orbit"));
        EXPECT_EQ(field("_postUsernameField")->text(), apiKey());
        EXPECT_EQ(field("_postUsernameField")->echoMode(), QLineEdit::Password);
        // Each entry is written as title=id. The order of the answer is kept, and the escaped
        // ampersand in "R & D" must be decoded.
        EXPECT_EQ(titles(popUp("_projectsPopupButton")),
                  (QStringList{QStringLiteral("Website=11"), QStringLiteral("R & D=22"),
                               QStringLiteral("Support=33")}));
        EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("22"));
        EXPECT_FALSE(sslButton()->isChecked());
        EXPECT_TRUE(plugin->validateDataConsistency());
        // Loading and saving without an edit gives back an equal map, so neither step may add a
        // key, drop one or put the API key into the setup.
        EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(), stored);

        // Stops the test here on a wrong count, because first() on an empty list is not allowed.
        // Exactly one request also means that loading does not fetch the list twice.
        ASSERT_EQ(service.requests().size(), 1);
        const RecordedRequest request = service.requests().first();
        EXPECT_EQ(request.method, QStringLiteral("GET"));
        EXPECT_EQ(request.path, QStringLiteral("/projects.xml"));
        EXPECT_EQ(request.header(QStringLiteral("host")), accountHost());
        EXPECT_EQ(request.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
        EXPECT_EQ(request.header(QStringLiteral("authorization")), keyAuthorization());
        EXPECT_TRUE(request.body.isEmpty());
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// Project 99 is not among the listed 11, 22 and 33, so the first entry stays selected.
TEST_F(BasecampTimelinePosterTest, AStoredProjectNoLongerListedLeavesTheFirst)
{
    storeAPIKey();
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 200, BasecampProjects);
    QVariantMap gone = setup();
    gone.insert(QStringLiteral("project"), QStringLiteral("99"));
    gone.remove(QStringLiteral("DontUseSSL")); // absent counts as no
    plugin->setupView();
    plugin->loadFromDictionary(gone);
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("11"));
    EXPECT_TRUE(sslButton()->isChecked());
    // Saving takes the id from the pop-up, not from the loaded setup. The missing 99 is thus
    // replaced by 11 as soon as the user saves.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup().value(QStringLiteral("project")),
              QStringLiteral("11"));
}

TEST_F(BasecampTimelinePosterTest, AProjectListThatFailsLeavesThePopUpEmptyAndAlertsWhenNoneCame)
{
    expectFailedProjectListsLeaveThePopUpEmpty(setup());
}

// Saving does not validate. Title and project are missing here, yet both keys are written with
// empty strings; validation is a separate call and rejects the same state.
TEST_F(BasecampTimelinePosterTest, SavingWithoutAProjectStillWritesEveryKey)
{
    plugin->setupView();
    plugin->clearView();
    EXPECT_TRUE(sslButton()->isChecked());
    field("_postAddressField")->setText(QStringLiteral("orbit"));
    field("_postUsernameField")->setText(QStringLiteral("typed-k3y"));
    // Unchecking SSL has to be saved as DontUseSSL = true, the reverse of the button.
    sslButton()->setChecked(false);
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(saved, (QVariantMap{{QStringLiteral("type"), QStringLiteral("Basecamp Timeline")},
                                  {QStringLiteral("title"), QString()},
                                  {QStringLiteral("address"), QStringLiteral("orbit")},
                                  {QStringLiteral("project"), QString()},
                                  {QStringLiteral("DontUseSSL"), true}}));
    // The key field is absent from the saved map above; its text goes to the keychain as a side
    // effect of saving.
    EXPECT_EQ(storedAPIKey(), QStringLiteral("typed-k3y"));
    EXPECT_FALSE(plugin->validateDataConsistency());
}

TEST_F(BasecampTimelinePosterTest, ValidationNeedsEveryFieldAndAProject)
{
    storeAPIKey();
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 200, BasecampProjects);
    plugin->setupView();
    for (const char* name : {"_postTitleField", "_postAddressField", "_postUsernameField"}) {
        // Loading again refills the field that the previous round cleared, so each round tests one
        // missing value.
        plugin->loadFromDictionary(setup());
        // Proves that the view was valid beforehand; otherwise the failure below could have
        // another cause than the cleared field.
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    plugin->loadFromDictionary(setup());
    popUp("_projectsPopupButton")->clear();
    EXPECT_FALSE(plugin->validateDataConsistency());

    plugin->clearView();
    for (const char* name : {"_postTitleField", "_postAddressField", "_postUsernameField"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0);
    EXPECT_TRUE(sslButton()->isChecked());
}

TEST_F(BasecampTimelinePosterTest, ReadsTheRecordedServiceSamples)
{
    // All three samples take part in one flow, so the test is skipped if a single one is absent.
    for (const char* sample :
         {"Basecamp/projects.xml", "Basecamp/time_entry_doc.xml", "Basecamp/me_doc.xml"})
        SKIP_WITHOUT_FIXTURE(QString::fromLatin1(sample));
    const QByteArray projects = recordedSample(QStringLiteral("Basecamp/projects.xml"));
    const QByteArray timeEntry = recordedSample(QStringLiteral("Basecamp/time_entry_doc.xml"));
    const QByteArray me = recordedSample(QStringLiteral("Basecamp/me_doc.xml"));
    storeAPIKey();
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 200, projects);
    service.answer(QStringLiteral("GET"), TemplatePath, 200, timeEntry);
    service.answer(QStringLiteral("GET"), QStringLiteral("/me.xml"), 200, me);
    service.answer(QStringLiteral("POST"), PostPath, 201, "");
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    // The sample lists one project, and it is not the stored 22. The post below still goes to
    // project 22, because postWithDictionary() works from the map it is given and not from the
    // view.
    EXPECT_EQ(titles(popUp("_projectsPopupButton")),
              QStringList{QStringLiteral("Ticketmaster-basecamp=5220065")});

    // 2700 seconds are 2700 / 3600 = 0.75 hours, written with six decimals.
    ZRHeartbeat::setCurrentTime(2700);
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("%@"))));
    const ZRXMLDocument sent = ZRXMLDocument::documentWithData(postedBody());
    EXPECT_EQ(posted("hours"), QStringList{QStringLiteral("0.750000")});
    // The samples hold markers such as #{id} where numbers would stand. They must pass through as
    // text, which fails if an id is ever converted to a number.
    EXPECT_EQ(posted("person-id"), QStringList{QStringLiteral("#{id}")});
    EXPECT_EQ(posted("person-name"), QStringList{QStringLiteral("#{person_name}")});
    EXPECT_EQ(posted("todo-item-id"), QStringList{QStringLiteral("#{todo_item_id}")});
    EXPECT_EQ(sent.nodesForXPath(QStringLiteral("time-entry/project-id"))
                  .first()
                  .attributeForName(QStringLiteral("type")),
              QStringLiteral("integer"));
    // Filling the date removes its type attribute, while the untouched project-id above keeps its
    // own. A null string, not just an empty one, stands for the missing attribute.
    EXPECT_TRUE(sent.nodesForXPath(QStringLiteral("time-entry/date"))
                    .first()
                    .attributeForName(QStringLiteral("type"))
                    .isNull());
}

TEST_F(BasecampTimelinePosterTest, NoAPIKeyReachesTheLog)
{
    enableLogging();
    storeAPIKey();
    answerPost();
    // A refused project list takes the loading and refreshing steps through their failure path,
    // whose log lines must be free of the key as well.
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 401, "denied");
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    // Differs from the stored key, so the search below can tell whether either of the two was
    // logged.
    field("_postUsernameField")->setText(QStringLiteral("typed-n3w-k3y"));
    plugin->mutableDictionaryWithCurrentSetup();
    clickRefresh(QStringLiteral("_projectsPopupButton"));
    EXPECT_TRUE(plugin->postWithDictionary(setup()));

    const QString log = loggedLines().join(u'\n');
    // These two checks prove that logging was on; with an empty log the search for the keys would
    // pass without showing anything.
    EXPECT_TRUE(log.contains(QStringLiteral("Posted to URL"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ZRBasecampTimelinePoster: ")));
    for (const QString& secret : {apiKey(), QStringLiteral("typed-n3w-k3y")})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in\n" << log.toStdString();
}
