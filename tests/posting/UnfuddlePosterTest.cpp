/*
 * Drives the Unfuddle plug-in against a local service double: loading a setup into the view,
 * posting a time entry as XML, saving, validation, alerts and logging. Loading fetches the
 * projects and then the tickets of the selected project, while posting goes straight to the time
 * entries of the stored ticket and fetches no list. The canned lists, the setup dictionary and the
 * TimeEntries path share project 2 and ticket 15 and have to change together. The fixture also
 * serves the shared PostFailures suite.
 */
#include "PostFailures.h"

#include "ZRUnfuddleService.h"

#include "ZRHeartbeat.h"
#include "ZRXMLDocument.h"

#include <QRegularExpression>
#include <QTimeZone>

using namespace std::chrono_literals;

namespace {
// The pop-up shows the short name and not the title, so the second project can do without a title.
// Its &amp; must come out as "m&t".
const QByteArray Projects = "<projects type=\"array\">"
                            "<project><id type=\"integer\">1</id><short-name>web</short-name>"
                            "<title>Website</title></project>"
                            "<project><id type=\"integer\">2</id><short-name>m&amp;t</short-name>"
                            "</project></projects>";
// One ticket for each way the filter can decide. Resolved and closed tickets are dropped, and so
// is the one without an id, since nothing could be posted to it. A ticket whose status is empty or
// missing counts as open.
const QByteArray Tickets = "<tickets>"
                           "<ticket><id>11</id><summary>New one</summary><status>new</status>"
                           "</ticket>"
                           "<ticket><id>12</id><summary>Fixed</summary><status>resolved</status>"
                           "</ticket>"
                           "<ticket><id>13</id><summary>Gone</summary><status>closed</status>"
                           "</ticket>"
                           "<ticket><id>14</id><summary>No state</summary><status></status>"
                           "</ticket>"
                           "<ticket><summary>No id</summary><status>new</status></ticket>"
                           "<ticket><id>15</id><summary>Reopened &lt;x&gt;</summary>"
                           "<status>reopened</status></ticket>"
                           "<ticket><id>16</id><summary>Status missing</summary></ticket>"
                           "</tickets>";
// What remains of Tickets after that filter, in the order of the list and written as title=id. The
// escaped <x> is decoded.
const QStringList OpenTickets{QStringLiteral("New one=11"), QStringLiteral("No state=14"),
                              QStringLiteral("Reopened <x>=15"),
                              QStringLiteral("Status missing=16")};
const QString TimeEntries = QStringLiteral("/api/v1/projects/2/tickets/15/time_entries");
} // namespace

// The Unfuddle plug-in against a service double standing in for the account "orbit" of
// the login "ann".
class UnfuddlePosterTest : public PosterFixture
{
protected:
    UnfuddlePosterTest() : PosterFixture("Unfuddle", VELMORA_UNFUDDLE_PLUGIN) {}

    static QVariantMap setup(const QString& title = QStringLiteral("Worked %@"),
                             bool review = false)
    {
        // Eight keys, one more than Tick, because an Unfuddle setup also has a name. "task" holds
        // the ticket's id.
        return {{QStringLiteral("type"), QStringLiteral("Unfuddle")},
                {QStringLiteral("name"), QStringLiteral("Orbit tickets")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("user"), QStringLiteral("ann")},
                {QStringLiteral("project"), QStringLiteral("2")},
                {QStringLiteral("task"), QStringLiteral("15")},
                {QStringLiteral("review"), review}};
    }
    // accountHost includes the double's port, so the port is part of the item name as well.
    QString itemName() const { return QStringLiteral("QVVLann@") + accountHost(); }
    void storePassword(const QString& password = QStringLiteral("orbit-pa55"))
    {
        storeSecret(itemName(), QStringLiteral("ann"), password);
    }
    void answerLists(const QByteArray& projects = Projects, const QByteArray& tickets = Tickets)
    {
        service.answer(QStringLiteral("GET"), QStringLiteral("/api/v1/projects.xml"), 200,
                       projects);
        service.answer(QStringLiteral("GET"), QStringLiteral("/api/v1/projects/2/tickets.xml"), 200,
                       tickets);
    }
    // The default is a 201 with an empty body, which must be enough for a success: the plug-in may
    // not depend on any content in the answer.
    void answerPost(int status = 201, const QByteArray& body = "")
    {
        service.answer(QStringLiteral("POST"), TimeEntries, status, body);
    }
    // Returns the raw text of the first element with that name, whatever its attributes, or an
    // empty string if there is none. Entities are not decoded, so callers compare with the escaped
    // form, such as &lt;ok&gt;.
    static QString element(const QByteArray& document, const QString& name)
    {
        const QRegularExpression pattern(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(name));
        return pattern.match(QString::fromUtf8(document)).captured(1);
    }
    // Gives the body only if exactly one entry was posted. With none or several it is empty, and
    // the caller's comparison fails instead of reading a wrong or missing request. Tests that post
    // more than once must therefore clear the recorded requests in between.
    QByteArray sentEntry() const
    {
        const QList<RecordedRequest> posts = requestsTo(TimeEntries);
        return posts.size() == 1 ? posts.first().body : QByteArray();
    }

    // What the shared post failures need.
    void readyToPost() { storePassword(); }
    void answerPostWith(int status, const QByteArray& body) { answerPost(status, body); }
    // The whole 2xx range counts as success; 299 and 300 mark its upper edge from both sides.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {299, true}, {300, false}, {401, false}, {422, false}},
        "<error/>"};
};
INSTANTIATE_TYPED_TEST_SUITE_P(Unfuddle, PostFailures, UnfuddlePosterTest);

TEST_F(UnfuddlePosterTest, PostSendsOneTimeEntryOnTheTicket)
{
    storePassword();
    answerPost(201, "");
    ZRHeartbeat::setCurrentTime(5400);
    // The plug-in stamps the entry with the time of posting, to the second. Readings from just
    // before and just after are both accepted, in case the second changes during the call.
    const QDateTime before = QDateTime::currentDateTime();
    // Both placeholders must be filled, and the &, < and > of the title must be escaped, or the
    // entry would not be well-formed XML.
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D <%@> at %@"))));
    const QDateTime after = QDateTime::currentDateTime();

    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest post = service.requests().first();
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    // The target is compared whole, so nothing may follow the path: no query and no .xml ending,
    // unlike the list requests.
    EXPECT_EQ(post.target, TimeEntries);
    EXPECT_EQ(post.header(QStringLiteral("host")), accountHost());
    // Unfuddle gets the login and password in a Basic authorization header, where Tick puts them
    // in the query.
    EXPECT_EQ(post.header(QStringLiteral("authorization")),
              basic(QStringLiteral("ann:orbit-pa55")));
    EXPECT_EQ(post.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
    EXPECT_EQ(post.header(QStringLiteral("content-type")), QStringLiteral("application/xml"));
    const QString date = element(post.body, QStringLiteral("date"));
    EXPECT_TRUE(date == ZRUnfuddleService::dateText(before) ||
                date == ZRUnfuddleService::dateText(after))
        << date.toStdString();
    // An exact comparison, which fixes the order of the elements and their type attributes too.
    // 5400 seconds give 1.500000 hours and 01:30:00 in both places of the description.
    EXPECT_EQ(post.body, "<time-entry><date type=\"date\">" + date.toUtf8() +
                             "</date><description>R&amp;D &lt;01:30:00&gt; at 01:30:00"
                             "</description><hours type=\"float\">1.500000</hours>"
                             "<ticket-id type=\"integer\">15</ticket-id></time-entry>");
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(UnfuddlePosterTest, TheDateCarriesTheLocalZonesOffset)
{
    // The offsets cover zero, whole hours and half hours on both sides of UTC. For St. John's,
    // three and a half hours behind, the text is -0330: one sign for hours and minutes together.
    // The day is in December, so standard time applies, which makes Berlin +0100 and not +0200.
    const QPair<QByteArray, QString> zones[] = {
        {"UTC", QStringLiteral("2009-12-15 10:30:00 +0000")},
        {"Europe/Berlin", QStringLiteral("2009-12-15 10:30:00 +0100")},
        {"Asia/Kolkata", QStringLiteral("2009-12-15 10:30:00 +0530")},
        {"America/St_Johns", QStringLiteral("2009-12-15 10:30:00 -0330")},
        {"America/Los_Angeles", QStringLiteral("2009-12-15 10:30:00 -0800")}};
    for (const auto& [zone, text] : zones) {
        const QDateTime local(QDate(2009, 12, 15), QTime(10, 30), QTimeZone(zone));
        EXPECT_EQ(ZRUnfuddleService::dateText(local), text) << zone.constData();
    }
}

TEST_F(UnfuddlePosterTest, HoursAreTheSecondsAsHoursWithSixDecimals)
{
    storePassword();
    answerPost();
    // The seconds are divided by 3600 and rounded to six decimals, so a single second still shows,
    // as 0.000278, while 3599 seconds stay below a full hour.
    const QPair<quint64, QString> cases[] = {{0, QStringLiteral("0.000000")},
                                             {1, QStringLiteral("0.000278")},
                                             {3599, QStringLiteral("0.999722")},
                                             {5400, QStringLiteral("1.500000")}};
    for (const auto& [seconds, hours] : cases) {
        ZRHeartbeat::setCurrentTime(seconds);
        // sentEntry returns nothing once a second post is on record, so each round starts with an
        // empty one.
        service.clearRequests();
        EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("no placeholder"))));
        EXPECT_EQ(element(sentEntry(), QStringLiteral("hours")), hours);
        EXPECT_EQ(element(sentEntry(), QStringLiteral("description")),
                  QStringLiteral("no placeholder"));
    }
}

// Ids and the account name come from the saved setup and end up in a URL. Odd characters in an id
// are encoded so that it stays one path segment; an account that cannot be a single host label is
// refused before anything is sent.
TEST_F(UnfuddlePosterTest, IdsAreOnePathSegmentAndTheAccountOneHostLabel)
{
    storePassword();
    QVariantMap odd = setup();
    // Taken literally, "2/../x" would lead to another path. With its slashes as %2F it stays one
    // segment; the dots need no encoding. In the ticket id, ? and # become %3F and %23 so that
    // they start neither a query nor a fragment.
    odd.insert(QStringLiteral("project"), QStringLiteral("2/../x"));
    odd.insert(QStringLiteral("task"), QStringLiteral("15?y#z"));
    // No answer is scripted for this path, so the post fails, but the request is recorded and its
    // target can be checked.
    EXPECT_FALSE(plugin->postWithDictionary(odd));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().target,
              QStringLiteral("/api/v1/projects/2%2F..%2Fx/tickets/15%3Fy%23z/time_entries"));

    service.clearRequests();
    // Put in front of the service's domain, the first account would make evil.example the host and
    // push the real domain into the query. The space and the empty name give no valid label at
    // all.
    for (const QString& account :
         {QStringLiteral("evil.example/x?"), QStringLiteral("a b"), QString()}) {
        QVariantMap bad = setup();
        bad.insert(QStringLiteral("address"), account);
        EXPECT_FALSE(plugin->postWithDictionary(bad)) << account.toStdString();
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(UnfuddlePosterTest, TheReviewLetsTheUserEditTheDescription)
{
    storePassword();
    answerPost();
    ZRHeartbeat::setCurrentTime(61);
    QString shown;
    // Set before posting, since postWithDictionary returns only after the review is over. The
    // handler sees the placeholder already filled, replaces the text and submits.
    whenModalShows([&shown](QWidget* modal) {
        auto* description = modal->findChild<QLineEdit*>(QStringLiteral("notesField"));
        shown = description->text();
        description->setText(QStringLiteral("Reviewed <ok>"));
        modal->findChild<QPushButton*>(QStringLiteral("submitButton"))->click();
    });
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Worked %@"), true)));
    EXPECT_EQ(shown, QStringLiteral("Worked 00:01:01"));
    // The edited text is escaped like any other description, and element leaves the escapes as
    // they were sent.
    EXPECT_EQ(element(sentEntry(), QStringLiteral("description")),
              QStringLiteral("Reviewed &lt;ok&gt;"));

    // Without review no window shows, and the description goes as made.
    service.clearRequests();
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Worked %@"), false)));
    EXPECT_EQ(element(sentEntry(), QStringLiteral("description")),
              QStringLiteral("Worked 00:01:01"));
}

TEST_F(UnfuddlePosterTest, LoadingListsProjectsAndOpenTicketsInBothForms)
{
    storePassword();
    const QString ns = QStringLiteral(" xmlns=\"http://www.example.com/unfuddle\"");
    QByteArray namespacedProjects = Projects;
    // Only the root's opening tag is touched: "<project>" lacks the s, and the closing tag starts
    // with "</". The namespace then applies to all the elements inside.
    namespacedProjects.replace("<projects", "<projects" + ns.toUtf8());
    QByteArray namespacedTickets = Tickets;
    namespacedTickets.replace("<tickets", "<tickets" + ns.toUtf8());
    // The second pass loads into pop-ups that are still full from the first. As the titles must
    // match exactly, this also shows that a reload replaces the entries and does not append to
    // them.
    for (const bool withNamespace : {false, true}) {
        if (withNamespace)
            answerLists(namespacedProjects, namespacedTickets);
        else
            answerLists();
        service.clearRequests();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(titles(popUp(QStringLiteral("_projectsPopupButton"))),
                  (QStringList{QStringLiteral("web=1"), QStringLiteral("m&t=2")}));
        EXPECT_EQ(titles(popUp(QStringLiteral("_tasksPopupButton"))), OpenTickets);
        EXPECT_EQ(selectedId(popUp(QStringLiteral("_projectsPopupButton"))), QStringLiteral("2"));
        EXPECT_EQ(selectedId(popUp(QStringLiteral("_tasksPopupButton"))), QStringLiteral("15"));

        const QList<RecordedRequest> requests = service.requests();
        // The projects have to come first, because the path of the ticket request contains the
        // selected project's id.
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests.at(0).target, QStringLiteral("/api/v1/projects.xml"));
        EXPECT_EQ(requests.at(1).target, QStringLiteral("/api/v1/projects/2/tickets.xml"));
        for (const RecordedRequest& request : requests) {
            EXPECT_EQ(request.method, QStringLiteral("GET"));
            EXPECT_EQ(request.header(QStringLiteral("host")), accountHost());
            EXPECT_EQ(request.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
            EXPECT_EQ(request.header(QStringLiteral("authorization")),
                      basic(QStringLiteral("ann:orbit-pa55")));
        }
    }
    EXPECT_EQ(field(QStringLiteral("_postNameField"))->text(), QStringLiteral("Orbit tickets"));
    EXPECT_EQ(field(QStringLiteral("_postPasswordField"))->text(), QStringLiteral("orbit-pa55"));
    EXPECT_FALSE(checkBox(QStringLiteral("_reviewButton"))->isChecked());
    EXPECT_TRUE(plugin->validateDataConsistency());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(UnfuddlePosterTest, TheRecordedServiceLists)
{
    const QString projects = QStringLiteral("Unfuddle/projects.xml");
    const QString tickets = QStringLiteral("Unfuddle/tickets.xml");
    // Without the recorded samples there is nothing to compare, so the test is skipped. Both are
    // looked up before the service is set up.
    if (recordedSample(projects).isEmpty())
        GTEST_SKIP() << missingSample(projects);
    if (recordedSample(tickets).isEmpty())
        GTEST_SKIP() << missingSample(tickets);
    storePassword();
    service.answer(QStringLiteral("GET"), QStringLiteral("/api/v1/projects.xml"), 200,
                   recordedSample(projects));
    service.answer(QStringLiteral("GET"), QStringLiteral("/api/v1/projects/33041/tickets.xml"), 200,
                   recordedSample(tickets));
    QVariantMap recorded = setup();
    // The stored project has to be the one in the sample, as the ticket answer is registered under
    // 33041 in its path.
    recorded.insert(QStringLiteral("project"), QStringLiteral("33041"));
    plugin->loadFromDictionary(recorded);
    EXPECT_EQ(titles(popUp(QStringLiteral("_projectsPopupButton"))),
              QStringList{QStringLiteral("desorteo=33041")});
    // Every listed ticket is open, and none of the sample's resolved or closed ones is.
    const ZRXMLDocument sample = ZRXMLDocument::documentWithData(recordedSample(tickets));
    // Works out the expected entries from the sample itself, with the same rule the plug-in must
    // follow: everything but resolved and closed. The text is built as title=id to match what
    // titles returns.
    QStringList open;
    for (const ZRXMLNode& ticket : sample.nodesForXPath(QStringLiteral("tickets/ticket"))) {
        const QString status = ticket.nodesForXPath(QStringLiteral("status")).first().stringValue();
        if (status != QLatin1String("resolved") && status != QLatin1String("closed"))
            open << ticket.nodesForXPath(QStringLiteral("summary")).first().stringValue() + u'=' +
                        ticket.nodesForXPath(QStringLiteral("id")).first().stringValue();
    }
    EXPECT_EQ(titles(popUp(QStringLiteral("_tasksPopupButton"))), open);
    // Makes sure the sample holds at least one ticket that is filtered out; otherwise the
    // comparison above would pass without any filtering.
    EXPECT_LT(open.size(), sample.nodesForXPath(QStringLiteral("tickets/ticket")).size());
}

TEST_F(UnfuddlePosterTest, AListThatFailsAlertsAndLeavesItsPopUpEmpty)
{
    storePassword();
    struct Case
    {
        const char* what;
        int status;
        QByteArray body;
        bool alerted;
    };
    // An error status wins over a usable body: the first case sends a valid list with a 500 and
    // still ends empty. An empty 200 answer alerts as well, but a 200 with broken XML only leaves
    // the pop-ups empty.
    const Case cases[] = {{"error status with a list", 500, Projects, true},
                          {"refused", 401, "<html><body>401</body></html>", true},
                          {"empty", 200, "", true},
                          {"garbage", 200, "<projects><project><id>1</", false}};
    for (const Case& c : cases) {
        service.answer(QStringLiteral("GET"), QStringLiteral("/api/v1/projects.xml"), c.status,
                       c.body);
        service.clearRequests();
        // Alerts pile up over the rounds, so they are cleared to let the count of 0 or 1 apply to
        // this case alone.
        alerts.shown.clear();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp(QStringLiteral("_projectsPopupButton"))->count(), 0) << c.what;
        EXPECT_EQ(popUp(QStringLiteral("_tasksPopupButton"))->count(), 0) << c.what;
        // Without a project no ticket list is asked for, and nothing more is shown.
        EXPECT_EQ(service.requests().size(), 1) << c.what;
        ASSERT_EQ(alerts.shown.size(), c.alerted ? 1 : 0) << c.what;
        if (c.alerted) {
            EXPECT_EQ(alerts.shown.first().messageText,
                      QStringLiteral("Could not update the project list."));
            EXPECT_EQ(alerts.shown.first().informativeText,
                      QStringLiteral("Please, check your internet connection and try again."));
        }
    }

    // Both lists are restored first and then the ticket list alone is broken. The two projects
    // stay, the ticket pop-up is empty, and the alert has the same wording as for a failed project
    // list.
    answerLists();
    service.answer(QStringLiteral("GET"), QStringLiteral("/api/v1/projects/2/tickets.xml"), 503,
                   "");
    alerts.shown.clear();
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp(QStringLiteral("_projectsPopupButton"))->count(), 2);
    EXPECT_EQ(popUp(QStringLiteral("_tasksPopupButton"))->count(), 0);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText,
              QStringLiteral("Could not update the project list."));

    alerts.shown.clear();
    // Good answers again, but 5 seconds late against a cap of 0.3, so a time-out is treated like
    // any other failed list. One alert is expected, as the ticket list is not asked for once the
    // projects are missing.
    answerLists();
    service.delayAnswers(5s);
    ZRURLConnection::setTimeoutCap(0.3);
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp(QStringLiteral("_projectsPopupButton"))->count(), 0);
    EXPECT_EQ(alerts.shown.size(), 1);
}

TEST_F(UnfuddlePosterTest, ANewSetupReviewsAndTheNameIsRequired)
{
    storePassword();
    answerLists();
    plugin->loadFromDictionary(setup());
    // The loaded setup has the review off, so finding the box ticked after clearView shows that
    // clearing switches it on.
    EXPECT_FALSE(checkBox(QStringLiteral("_reviewButton"))->isChecked());
    plugin->clearView();
    EXPECT_TRUE(checkBox(QStringLiteral("_reviewButton"))->isChecked());
    for (const char* name : {"_postNameField", "_postTitleField", "_postAddressField",
                             "_postUsernameField", "_postPasswordField"})
        EXPECT_TRUE(field(QString::fromLatin1(name))->text().isEmpty()) << name;
    EXPECT_EQ(popUp(QStringLiteral("_projectsPopupButton"))->count(), 0);
    const QVariantMap empty = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(empty.value(QStringLiteral("review")), QVariant(true));
    EXPECT_EQ(empty.value(QStringLiteral("project")), QString(""));
    // A cleared view still saves the full set of eight keys, the same number that setup builds.
    EXPECT_EQ(empty.size(), 8);

    for (const char* name : {"_postNameField", "_postTitleField", "_postAddressField",
                             "_postPasswordField", "_postUsernameField"}) {
        // Each round starts from a complete, valid view, so the one emptied field, the name
        // included, is what makes validation fail.
        plugin->loadFromDictionary(setup());
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(QString::fromLatin1(name))->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    for (const char* name : {"_projectsPopupButton", "_tasksPopupButton"}) {
        plugin->loadFromDictionary(setup());
        popUp(QString::fromLatin1(name))->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
}

TEST_F(UnfuddlePosterTest, SavingKeepsThePasswordUnderTheAccountsHostName)
{
    storePassword();
    answerLists();
    plugin->loadFromDictionary(setup(QStringLiteral("Worked %@"), true));
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(),
              setup(QStringLiteral("Worked %@"), true));

    // Password and address are edited together, so saving has to use the new host: the new
    // password goes to an item for nova, and the item for orbit keeps the old one. Writing to the
    // old name would overwrite a password that still belongs to the other account.
    field(QStringLiteral("_postPasswordField"))->setText(QStringLiteral("changed"));
    field(QStringLiteral("_postAddressField"))->setText(QStringLiteral("nova"));
    plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(keychainItem(QStringLiteral("QVVLann@nova.localhost:%1").arg(service.port()),
                           QStringLiteral("ann"))
                  .password,
              QStringLiteral("changed"));
    EXPECT_EQ(keychainItem(itemName(), QStringLiteral("ann")).password,
              QStringLiteral("orbit-pa55"));
}

TEST_F(UnfuddlePosterTest, TheLogShowsTheRequestsButNoPassword)
{
    enableLogging();
    storePassword(QStringLiteral("Orbit-S3cret"));
    answerLists();
    answerPost(201, "");
    plugin->loadFromDictionary(setup());
    // Posts the dictionary the view has just saved, so saving and its keychain write happen while
    // logging is on as well.
    EXPECT_TRUE(plugin->postWithDictionary(plugin->mutableDictionaryWithCurrentSetup()));
    const QString log = loggedLines().join(u'\n');
    for (const QString& expected :
         {QStringLiteral("ZRUnfuddlePoster: getting projects for ann at orbit"),
          QStringLiteral("ZRUnfuddlePoster: Loading from URL http://") + accountHost() +
              QStringLiteral("/api/v1/projects.xml"),
          QStringLiteral("ZRUnfuddlePoster: getting tasks for ann at orbit"),
          QStringLiteral("ZRUnfuddlePoster: Posting with XML string: <time-entry>"),
          QStringLiteral("status code 201")})
        EXPECT_TRUE(log.contains(expected)) << expected.toStdString() << "\n" << log.toStdString();
    // The second form is what a Basic authorization header carries. Base64 can be decoded by
    // anyone, so logging that header would give the password away just as the plain text would.
    for (const QString& secret : {QStringLiteral("Orbit-S3cret"),
                                  QString::fromLatin1(QByteArray("ann:Orbit-S3cret").toBase64())})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}
