/*
 * Checks how the Blinksale plug-in adds worked time to an existing invoice and how its setup view
 * lists invoices, stores the password and validates. A post is a GET of the invoice followed by a
 * PUT of the same document with one more line, so tests prepare an answer for each, set the clock,
 * post, and inspect the recorded requests. The list in the view comes from a separate GET of
 * /invoices.xml. The login, the account address and the password in the keyring have to agree,
 * because they form the host and the authorization header that are compared.
 */
#include "PostFailures.h"

#include "ZRHeartbeat.h"
#include "ZRXMLDocument.h"

using namespace std::chrono_literals;

namespace {

const QString MediaType = QStringLiteral("application/vnd.blinksale+xml");
const QString InvoicePath = QStringLiteral("/invoices/57/");
// The leading space lets the declaration be put straight after an element name; an empty one
// leaves the element without a namespace.
const QByteArray Namespaced = " xmlns=\"http://www.blinksale.com/api\"";

QByteArray invoices(const QByteArray& namespaceDeclaration = {})
{
    // The invoice numbers differ from the last part of each address, so a test can tell that the
    // title comes from the one and the identifier from the other. The last number holds an escaped
    // ampersand that must arrive decoded.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<invoices" + namespaceDeclaration +
           ">\n"
           "  <invoice status=\"open\" uri=\"http://orbit.blinksale.com/invoices/12\">"
           "<client name=\"Acme\">http://orbit.blinksale.com/clients/1</client>"
           "<number>100012</number><date>2006-09-19</date></invoice>\n"
           "  <invoice status=\"open\" uri=\"http://orbit.blinksale.com/invoices/57\">"
           "<number>100057</number></invoice>\n"
           "  <invoice status=\"draft\" uri=\"http://orbit.blinksale.com/invoices/60\">"
           "<number>D-60 &amp; more</number></invoice>\n"
           "</invoices>\n";
}

// An invoice with one line and elements the post knows nothing of; written the way the
// XML library writes it back, so that what goes back can be compared byte for byte.
QByteArray invoice(const QByteArray& namespaceDeclaration = {})
{
    // The totals stay at 57.00 in the expected answer too, since withLine only inserts the line
    // and recalculates nothing.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<invoice" + namespaceDeclaration +
           " uri=\"http://orbit.blinksale.com/invoices/57\" status=\"open\" total=\"57.00\">\n"
           "  <client name=\"Acme\">http://orbit.blinksale.com/clients/2</client>\n"
           "  <number>100057</number>\n"
           "  <tax amount=\"0.00\">8.75%</tax>\n"
           "  <lines total=\"57.00\">\n"
           "    <line><name>French Hens</name><quantity>3.0</quantity><units>Product</units>"
           "<unit_price>19.00</unit_price><taxed>false</taxed></line>\n"
           "  </lines>\n"
           "  <notes>Please &amp; thank you &lt;3</notes>\n"
           "  <x-unknown a=\"1\"><deep>kept</deep></x-unknown>\n"
           "</invoice>\n";
}

QByteArray withLine(const QByteArray& fetched, const QByteArray& line)
{
    // The new line goes after the white space that stood before the closing lines tag, and that
    // tag then follows without a break. This is how the document is written when a node is
    // appended after the last white space, so changing the indentation in invoice() means changing
    // the pattern here.
    QByteArray expected = fetched;
    expected.replace("\n  </lines>", "\n  " + line + "</lines>");
    return expected;
}

} // namespace

// The Blinksale plug-in against a service double standing in for the account "orbit",
// with the password in the real keyring.
class BlinksalePosterTest : public PosterFixture
{
protected:
    BlinksalePosterTest() : PosterFixture("Blinksale", VELMORA_BLINKSALE_PLUGIN) {}

    // The login is part of the secret's name in the keyring, so a login of its own keeps a test
    // away from entries stored under others.
    QString login = QStringLiteral("ann") + unique();

    QVariantMap setup(const QString& title = QStringLiteral("Worked %@"), bool review = false,
                      float price = 75.0f) const
    {
        return {{QStringLiteral("type"), QStringLiteral("Blinksale")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("user"), login},
                {QStringLiteral("project"), QStringLiteral("57")},
                {QStringLiteral("pricehour"), price},
                {QStringLiteral("review"), review}};
    }
    void storePassword(const QString& password = QStringLiteral("orbit-Pa55"))
    {
        // Has to follow the naming the plug-in uses, login then address; under another name the
        // post would not find the password. The saving test reads the entry back by the same name.
        storeSecret(QStringLiteral("QVVL%1@orbit").arg(login), login, password);
    }
    void answerInvoice(const QByteArray& body = invoice(), int status = 200)
    {
        service.answer(QStringLiteral("GET"), InvoicePath, status, body, MediaType);
    }
    void answerPut(int status = 200)
    {
        service.answer(QStringLiteral("PUT"), InvoicePath, status, "", MediaType);
    }
    QList<RecordedRequest> puts() const { return requestsTo(QStringLiteral("PUT"), InvoicePath); }

    // What the shared post failures need.
    void readyToPost()
    {
        // Prepares everything up to the PUT, whose answer the shared tests choose through
        // answerPostWith. Without the invoice a post would end after the GET and never reach that
        // answer.
        storePassword();
        answerInvoice();
    }
    void answerPostWith(int status, const QByteArray& body)
    {
        service.answer(QStringLiteral("PUT"), InvoicePath, status, body, MediaType);
    }
    // Pairs each status of the PUT with the result expected from the post: 200, 201 and 204
    // succeed, while 401, 422 and 500 fail. The method is named because the request that posts is
    // a PUT here.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, true}, {204, true}, {401, false}, {422, false}, {500, false}},
        "",
        false,
        false,
        QStringLiteral("PUT")};
};
// The shared tests reach this fixture through readyToPost, answerPostWith and postOutcomes, so
// those names and signatures have to stay as that suite expects them.
INSTANTIATE_TYPED_TEST_SUITE_P(Blinksale, PostFailures, BlinksalePosterTest);

TEST_F(BlinksalePosterTest, PostFetchesTheInvoiceAndPutsItBackWithTheNewLine)
{
    storePassword();
    // Runs with and without a default namespace, as an XPath without a prefix does not match
    // elements in a namespace by itself. The added line is expected without a declaration of its
    // own in both rounds.
    for (const QByteArray& declaration : {QByteArray(), Namespaced}) {
        answerInvoice(invoice(declaration));
        answerPut();
        // Forgets the requests of the first round, so that exactly two are counted in each.
        service.clearRequests();
        ZRHeartbeat::setCurrentTime(5400);
        EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D <%@>"), false, 62.5f)));

        const QList<RecordedRequest> requests = service.requests();
        // Indexes 0 and 1 are used below, so the test must stop here if either request is missing.
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests.at(0).method, QStringLiteral("GET"));
        EXPECT_TRUE(requests.at(0).body.isEmpty());
        EXPECT_EQ(requests.at(1).method, QStringLiteral("PUT"));
        // The fetch and the update carry the same headers, even the content type on a GET that has
        // no body. The account name is found in the host, not in the path.
        for (const RecordedRequest& request : requests) {
            EXPECT_EQ(request.path, InvoicePath);
            EXPECT_EQ(request.header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));
            EXPECT_EQ(request.header(QStringLiteral("accept")), MediaType);
            EXPECT_EQ(request.header(QStringLiteral("content-type")), MediaType);
            EXPECT_EQ(request.header(QStringLiteral("authorization")),
                      basic(login + QStringLiteral(":orbit-Pa55")));
        }
        // Everything the post does not know goes back unchanged, the line after the last.
        EXPECT_EQ(
            requests.at(1).body,
            withLine(invoice(declaration),
                     "<line><name>R&amp;D &lt;01:30:00&gt;</name><quantity>1.500000</quantity>"
                     "<units>Hours</units><unit_price>62.5</unit_price><taxed>false</taxed>"
                     "</line>"))
            << requests.at(1).body.constData();
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(BlinksalePosterTest, QuantityAndPriceFormats)
{
    storePassword();
    answerInvoice();
    answerPut();
    // The quantity is in hours with six decimals; the price is written as briefly as it can be,
    // without trailing zeros.
    struct Case
    {
        quint64 seconds;
        float price;
        const char* quantity;
        const char* unitPrice;
    };
    // One second is 1/3600, rounded to 0.000278, and 3599 seconds give 0.999722. The prices show
    // that a float such as 19.99 must not come out with its binary remainder, 19.98999977, and
    // that 1234567 must not turn into exponent form.
    const Case cases[] = {
        {5400, 75.0f, "1.500000", "75"},     {0, 62.5f, "0.000000", "62.5"},
        {1, 0.0f, "0.000278", "0"},          {3599, 19.99f, "0.999722", "19.99"},
        {360000, 0.1f, "100.000000", "0.1"}, {60, 1234567.0f, "0.016667", "1234567"}};
    for (const Case& each : cases) {
        ZRHeartbeat::setCurrentTime(each.seconds);
        service.clearRequests();
        EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("t"), false, each.price)));
        ASSERT_EQ(puts().size(), 1);
        const ZRXMLDocument sent = ZRXMLDocument::documentWithData(puts().first().body);
        // The fetched invoice already has a line, so last() is needed to pick the one the post
        // added.
        const QString line = QStringLiteral("invoice/lines/line[last()]/");
        EXPECT_EQ(sent.stringValuesForXPath(line + QStringLiteral("quantity")),
                  QStringList{QString::fromLatin1(each.quantity)});
        EXPECT_EQ(sent.stringValuesForXPath(line + QStringLiteral("unit_price")),
                  QStringList{QString::fromLatin1(each.unitPrice)});
        EXPECT_EQ(sent.stringValuesForXPath(line + QStringLiteral("name")),
                  QStringList{QStringLiteral("t")});
    }
}

TEST_F(BlinksalePosterTest, AnInvoiceThatCannotBeFetchedWholeIsNeverSentBack)
{
    storePassword();
    // A PUT would be answered with success, so a post that wrongly sends one cannot pass unnoticed
    // as a failure of the service.
    answerPut();
    // Covers refusals by status and bodies that cannot be used. The 500 with a complete invoice
    // shows that the status counts before the body, and the invoice without lines is well-formed
    // but has no place for the new one.
    const struct
    {
        const char* name;
        int status;
        QByteArray body;
    } cases[] = {
        {"refused", 401, "<error>Access denied</error>"},
        {"missing", 404, "<html><body>Not Found</body></html>"},
        {"error page with an invoice shape", 500, invoice()},
        {"garbage", 200, "\x01\x02 not an invoice <<<"},
        {"no lines", 200, "<invoice uri=\"http://x/invoices/57\"><number>1</number></invoice>"},
        {"truncated", 200, invoice().left(invoice().indexOf("</lines>"))},
        {"empty", 200, ""},
    };
    for (const auto& each : cases) {
        answerInvoice(each.body, each.status);
        service.clearRequests();
        EXPECT_FALSE(plugin->postWithDictionary(setup())) << each.name;
        // One GET shows that the post did get as far as fetching and did not try again.
        EXPECT_EQ(requestsTo(QStringLiteral("GET"), InvoicePath).size(), 1) << each.name;
        EXPECT_TRUE(puts().isEmpty()) << each.name;
    }
    // Nothing listens: the fetch fails at once.
    writeSettings({{QStringLiteral("BlinksaleServiceDomain"),
                    QStringLiteral("localhost:%1").arg(ServiceDouble::closedPort())}});
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(BlinksalePosterTest, TheRecordedInvoiceIsMalformedAndNotSentBack)
{
    const QString sample = QStringLiteral("Blinksale/invoice.xml");
    // An empty reason means the sample is there. Without it the test is skipped rather than
    // failed.
    if (const QString why = ServiceDouble::whyNoFixture(sample); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QByteArray recorded = ServiceDouble::fixture(sample);
    storePassword();
    answerInvoice(recorded);
    answerPut();
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    EXPECT_TRUE(puts().isEmpty());
}

TEST_F(BlinksalePosterTest, LoadingListsTheInvoicesAndSelectsTheStoredOne)
{
    storePassword();
    // The list has to be read with and without a default namespace, like the single invoice.
    for (const QByteArray& declaration : {QByteArray(), Namespaced}) {
        service.answer(QStringLiteral("GET"), QStringLiteral("/invoices.xml"), 200,
                       invoices(declaration));
        service.clearRequests();
        plugin->loadFromDictionary(setup(QStringLiteral("Worked %@"), true, 62.5f));
        // Each entry is the title, an equals sign and the identifier: number 100012 at an address
        // ending in 12 gives 100012=12.
        EXPECT_EQ(titles(popUp("_projectsPopupButton")),
                  (QStringList{QStringLiteral("100012=12"), QStringLiteral("100057=57"),
                               QStringLiteral("D-60 & more=60")}))
            << declaration.constData();
        EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("57"));
        ASSERT_EQ(service.requests().size(), 1);
        const RecordedRequest list = service.requests().first();
        EXPECT_EQ(list.method, QStringLiteral("GET"));
        EXPECT_EQ(list.path, QStringLiteral("/invoices.xml"));
        EXPECT_EQ(list.header(QStringLiteral("host")), accountHost(QStringLiteral("orbit")));
        // The list is asked for as plain XML, unlike the single invoice, which uses the service's
        // own media type.
        EXPECT_EQ(list.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
        EXPECT_EQ(list.header(QStringLiteral("authorization")),
                  basic(login + QStringLiteral(":orbit-Pa55")));
    }
    EXPECT_EQ(field("_postTitleField")->text(), QStringLiteral("Worked %@"));
    EXPECT_EQ(field("_postAddressField")->text(), QStringLiteral("orbit"));
    EXPECT_EQ(field("_postUsernameField")->text(), login);
    // The setup holds no password, so this text can only have come from the keyring.
    EXPECT_EQ(field("_postPasswordField")->text(), QStringLiteral("orbit-Pa55"));
    EXPECT_EQ(field("_postPasswordField")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field("_pricePerHour")->text(), QStringLiteral("62.5"));
    EXPECT_TRUE(checkBox("_reviewBeforePosting")->isChecked());
    EXPECT_TRUE(plugin->validateDataConsistency());
    // Equal maps mean that loading and saving lose nothing and add no key, such as one for the
    // password.
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(),
              setup(QStringLiteral("Worked %@"), true, 62.5f));

    // A stored invoice no longer listed leaves the first one, and saving keeps that.
    QVariantMap gone = setup();
    // The list holds 12, 57 and 60, so 99 matches none of them.
    gone.insert(QStringLiteral("project"), QStringLiteral("99"));
    plugin->loadFromDictionary(gone);
    EXPECT_EQ(selectedId(popUp("_projectsPopupButton")), QStringLiteral("12"));
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup().value(QStringLiteral("project")),
              QStringLiteral("12"));
}

TEST_F(BlinksalePosterTest, ReadsTheRecordedInvoiceList)
{
    const QString sample = QStringLiteral("Blinksale/invoices.xml");
    if (const QString why = ServiceDouble::whyNoFixture(sample); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QByteArray recorded = ServiceDouble::fixture(sample);
    storePassword();
    service.answer(QStringLiteral("GET"), QStringLiteral("/invoices.xml"), 200, recorded);
    plugin->loadFromDictionary(setup());
    // Both recorded invoices have the identifier 1, and both must stay in the list: entries are
    // not merged by identifier.
    EXPECT_EQ(titles(popUp("_projectsPopupButton")),
              (QStringList{QStringLiteral("100001=1"), QStringLiteral("100002=1")}));
}

TEST_F(BlinksalePosterTest, AFailedInvoiceListLeavesThePopUpEmptyWithoutAMessage)
{
    storePassword();
    // The last body is cut after 60 bytes, right behind the opening of the first invoice tag, so
    // it starts like a good list but is not well-formed.
    const QPair<int, QByteArray> cases[] = {
        {500, "<error>Internal</error>"},
        {401, "<html><body>401 Unauthorized</body></html>"},
        {200, "\x01\x02 garbage"},
        {200, invoices().left(60)},
    };
    for (const auto& [status, body] : cases) {
        service.answer(QStringLiteral("GET"), QStringLiteral("/invoices.xml"), status, body);
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0) << status << body.constData();
        // An empty pop-up leaves no invoice to post to, so the setup is not valid.
        EXPECT_FALSE(plugin->validateDataConsistency());
    }
    service.answer(QStringLiteral("GET"), QStringLiteral("/invoices.xml"), 200, invoices());
    // The answer is a good list that comes after 5 seconds, while the cap ends the wait after 0.3,
    // so only the time-out can keep the pop-up empty.
    service.delayAnswers(5s);
    ZRURLConnection::setTimeoutCap(0.3);
    clickRefresh("_projectsPopupButton");
    EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0) << "time-out";
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(BlinksalePosterTest, TheReviewEditsTheNoteAndCannotCancel)
{
    storePassword();
    answerInvoice();
    answerPut();
    ZRHeartbeat::setCurrentTime(60);
    // Has to be arranged before the post, which does not return until the prompt is closed.
    whenModalShows([](QWidget* prompt) {
        auto* notes = prompt->findChild<QLineEdit*>(QStringLiteral("notesField"));
        // The prompt already shows the time in place of the placeholder, 60 seconds being
        // 00:01:00.
        EXPECT_EQ(notes->text(), QStringLiteral("Stored 00:01:00"));
        // A placeholder typed during the review is replaced as well, so the replacement has to run
        // again on the edited text.
        notes->setText(QStringLiteral("Edited %@ & more"));
        prompt->findChild<QPushButton*>(QStringLiteral("submitButton"))->click();
    });
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Stored %@"), true)));
    ASSERT_EQ(puts().size(), 1);
    EXPECT_EQ(ZRXMLDocument::documentWithData(puts().first().body)
                  .stringValuesForXPath(QStringLiteral("invoice/lines/line[last()]/name")),
              QStringList{QStringLiteral("Edited 00:01:00 & more")});

    // Closing the window does not stop the post; the note goes out as it stood.
    whenModalShows([](QWidget* prompt) { prompt->close(); });
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("No placeholder"), true)));
    // Requests were not cleared in between, so the first post still counts and the last entry
    // belongs to this one.
    ASSERT_EQ(puts().size(), 2);
    EXPECT_EQ(ZRXMLDocument::documentWithData(puts().last().body)
                  .stringValuesForXPath(QStringLiteral("invoice/lines/line[last()]/name")),
              QStringList{QStringLiteral("No placeholder")});
}

TEST_F(BlinksalePosterTest, SavingKeepsThePasswordInTheKeyringAndEveryKeyInTheSetup)
{
    plugin->setupView();
    plugin->clearView();
    EXPECT_EQ(field("_pricePerHour")->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(checkBox("_reviewBeforePosting")->isChecked());
    field("_postTitleField")->setText(QStringLiteral("t"));
    field("_postAddressField")->setText(QStringLiteral("orbit"));
    field("_postUsernameField")->setText(login);
    field("_postPasswordField")->setText(QStringLiteral("N3w-Pa55"));
    // Only the number at the front counts, so this text is saved as 45.5.
    field("_pricePerHour")->setText(QStringLiteral("45.50 EUR"));
    checkBox("_reviewBeforePosting")->setChecked(true);

    // Building the dictionary is also what writes the password to the keyring, which the end of
    // this test relies on.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    // No list was loaded, so there is no selected invoice and the project is saved as empty text.
    EXPECT_EQ(saved.value(QStringLiteral("project")), QString(""));
    EXPECT_EQ(saved.value(QStringLiteral("pricehour")), QVariant(45.5f));
    EXPECT_EQ(saved.value(QStringLiteral("review")), QVariant(true));
    EXPECT_EQ(saved.value(QStringLiteral("type")), QStringLiteral("Blinksale"));
    // QVariantMap keeps its keys sorted, hence the alphabetical order here.
    EXPECT_EQ(saved.keys(), (QStringList{QStringLiteral("address"), QStringLiteral("pricehour"),
                                         QStringLiteral("project"), QStringLiteral("review"),
                                         QStringLiteral("title"), QStringLiteral("type"),
                                         QStringLiteral("user")}));
    // Looks through the values as well, in case the password was put under one of the expected
    // keys.
    for (const QVariant& value : saved)
        EXPECT_FALSE(value.toString().contains(QStringLiteral("N3w-Pa55")));
    EXPECT_EQ(keychainItem(QStringLiteral("QVVL%1@orbit").arg(login), login).password,
              QStringLiteral("N3w-Pa55"));
}

TEST_F(BlinksalePosterTest, ValidationNeedsTheTextFieldsAndAnInvoiceButNoPrice)
{
    storePassword();
    service.answer(QStringLiteral("GET"), QStringLiteral("/invoices.xml"), 200, invoices());
    for (const char* name :
         {"_postTitleField", "_postAddressField", "_postPasswordField", "_postUsernameField"}) {
        plugin->loadFromDictionary(setup());
        // Shows that the setup is valid before the field is cleared, so the refusal that follows
        // is due to that field alone.
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    plugin->loadFromDictionary(setup());
    field("_pricePerHour")->clear();
    EXPECT_TRUE(plugin->validateDataConsistency());
    // The text fields are still filled in, so the missing invoice is the reason for the refusal.
    popUp("_projectsPopupButton")->clear();
    EXPECT_FALSE(plugin->validateDataConsistency());
}

TEST_F(BlinksalePosterTest, NoPasswordReachesTheLog)
{
    enableLogging();
    storePassword(QStringLiteral("S3cret-BS"));
    service.answer(QStringLiteral("GET"), QStringLiteral("/invoices.xml"), 200, invoices());
    answerInvoice();
    // A refused PUT makes the post fail, so what is logged on failure is searched for the password
    // too.
    answerPut(422);
    plugin->loadFromDictionary(setup());
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    const QString log = loggedLines().join(u'\n');
    // Proves that logging was on and the requests were logged; in an empty log the search below
    // would find nothing and mean nothing.
    EXPECT_TRUE(log.contains(QStringLiteral("Got data from URL"))) << log.toStdString();
    // Basic authentication sends login and password joined by a colon in Base64, which anyone can
    // decode, so that form must not appear either.
    for (const QString& secret :
         {QStringLiteral("S3cret-BS"),
          QString::fromLatin1((login + QStringLiteral(":S3cret-BS")).toUtf8().toBase64())})
        EXPECT_FALSE(log.contains(secret)) << log.toStdString();
}
