/*
 * Drives the KashFlow plug-in through a local service double and compares the SOAP requests it
 * sends, the pop-ups it fills and the alerts it raises with exact expectations. The calls share
 * one endpoint path, so canned answers are picked by the call's element name in the request body.
 * Tests store the password and register answers first, then load a setup or post with one, and
 * finally inspect the recorded requests. Loading fetches the customers and then the invoices of
 * the selected customer, so the second list depends on the first.
 */
#include "PostFailures.h"

#include "ZRHeartbeat.h"
#include "ZRXMLDocument.h"

using namespace std::chrono_literals;

namespace {

const QString Endpoint = QStringLiteral("/api/service.asmx");
const QByteArray Prologue = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
const QByteArray EnvelopeStart =
    "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">";

// An answer of a list call: records inside the result inside the response, in two forms:
// on one line with the "soap" prefix as documented, and spread over lines with another
// envelope prefix as answers also come.
QByteArray listAnswer(const QByteArray& call, const QByteArray& records, bool spread = false)
{
    // Only this form carries a Status element after the result, so a reader that leans on that
    // element, on the prefix or on the missing whitespace fails with one of the two forms.
    if (!spread)
        return Prologue + EnvelopeStart + "<soap:Body><" + call + "Response xmlns=\"KashFlow\"><" +
               call + "Result>" + records + "</" + call + "Result><Status>OK</Status></" + call +
               "Response></soap:Body></soap:Envelope>";
    return Prologue +
           "\n<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
           "  <S:Body>\n    <" +
           call + "Response xmlns=\"KashFlow\">\n      <" + call + "Result>\n" + records +
           "\n      </" + call + "Result>\n    </" + call +
           "Response>\n  </S:Body>\n</S:Envelope>\n";
}
// The second record has its name before its ID and the third has no name, so fields must be found
// by element name and not by position.
const QByteArray Customers =
    "<Customer><CustomerID>101</CustomerID><Code>AC</Code>"
    "<Name>Acme &amp; Sons</Name></Customer>\n"
    "<Customer><Name>Bolt Ltd</Name><CustomerID>102</CustomerID></Customer>"
    "<Customer><CustomerID>103</CustomerID></Customer>";
// The second invoice has no InvoiceNumber and must still be listed: the pop-up needs just the
// database ID and the readable string, as in "Invoice 18 - 0.00=9002".
const QByteArray Invoices =
    "<Invoice><InvoiceDBID>9001</InvoiceDBID><InvoiceNumber>17</InvoiceNumber>"
    "<ReadableString>Invoice 17 - 120.00</ReadableString></Invoice>"
    "<Invoice><InvoiceDBID>9002</InvoiceDBID>"
    "<ReadableString>Invoice 18 - 0.00</ReadableString></Invoice>";

} // namespace

// The KashFlow plug-in against a service double standing in for the SOAP endpoint, with
// the password in the real keyring.
class KashFlowPosterTest : public PosterFixture
{
protected:
    KashFlowPosterTest() : PosterFixture("KashFlow", VELMORA_KASHFLOW_PLUGIN) {}

    QString login = QStringLiteral("ann") + unique();

    QVariantMap setup(const QString& title = QStringLiteral("Worked %@"), bool review = false) const
    {
        // Customer 102 and invoice 9002 are the second entries of the canned lists, so finding
        // them selected cannot be the effect of a default first row. Saving is compared with this
        // same map, so a key added here must be one the plug-in writes back.
        return {{QStringLiteral("type"), QStringLiteral("KashFlow")},
                {QStringLiteral("title"), title},
                {QStringLiteral("review"), review},
                {QStringLiteral("rate"), 50},
                {QStringLiteral("VATRate"), 20},
                {QStringLiteral("user"), login},
                {QStringLiteral("customer"), QStringLiteral("102")},
                {QStringLiteral("invoice"), QStringLiteral("9002")}};
    }
    void storePassword(const QString& password = QStringLiteral("Pa55<&>"))
    {
        storeSecret(QStringLiteral("QVVL") + login, login, password);
    }
    void answer(const QByteArray& call, int status, const QByteArray& body)
    {
        // The opening bracket and the trailing space pin the whole element name, which is followed
        // by its xmlns attribute. Tests register the same call repeatedly and rely on the later
        // answer replacing the earlier one.
        service.answerWhenBodyContains(QStringLiteral("POST"), Endpoint, '<' + call + ' ', status,
                                       body, QStringLiteral("text/xml; charset=utf-8"));
    }
    void answerLists(bool spread = false)
    {
        answer("GetCustomers", 200, listAnswer("GetCustomers", Customers, spread));
        answer("GetInvoicesForCustomer", 200,
               listAnswer("GetInvoicesForCustomer", Invoices, spread));
    }
    void answerPost(int status = 200)
    {
        answer("InsertInvoiceLine", status, listAnswer("InsertInvoiceLine", "<Status>OK</Status>"));
    }
    QList<RecordedRequest> calls(const QByteArray& call) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : requestsTo(QStringLiteral("POST"), Endpoint))
            if (request.body.contains('<' + call + ' '))
                found.append(request);
        return found;
    }
    static QString sent(const RecordedRequest& post, const QString& element)
    {
        // Parsing the body returns entities decoded, and local-name() ignores the default
        // namespace, which a plain element name in the path would not match. The first match is
        // taken; a missing element gives an empty string.
        return ZRXMLDocument::documentWithData(post.body)
            .stringValuesForXPath(QStringLiteral("//*[local-name()='%1']").arg(element))
            .value(0);
    }

    // What the shared post failures need.
    void readyToPost() { storePassword(); }
    void answerPostWith(int status, const QByteArray& body)
    {
        answer("InsertInvoiceLine", status, body);
    }
    // Just 200 counts as success: 201 and 299 must fail the post although HTTP puts them in the
    // success range too.
    static inline const PostOutcomes postOutcomes{
        {{200, true}, {201, false}, {299, false}, {500, false}},
        listAnswer("InsertInvoiceLine", "<Status>OK</Status>"),
        true}; // only a well-formed fault fails an answer of 200 that has something in it
};
// The shared cases take this fixture as their type and use readyToPost, answerPostWith and
// postOutcomes from it, so those names have to stay as they are.
INSTANTIATE_TYPED_TEST_SUITE_P(KashFlow, PostFailures, KashFlowPosterTest);

TEST_F(KashFlowPosterTest, ListCallsAreTheExactSOAPEnvelopes)
{
    storePassword();
    answerLists();
    plugin->loadFromDictionary(setup());

    const QList<RecordedRequest> requests = service.requests();
    // Customers come first, because the invoice request carries the ID of the selected customer,
    // here 102 from the setup.
    ASSERT_EQ(requests.size(), 2);
    // The line breaks after the prologue, after the envelope tag and between user name and
    // password belong to this call; the invoices call below has none. The bodies are compared byte
    // for byte, so merging the two templates would fail here.
    const QByteArray customersCall =
        Prologue + "\n" + EnvelopeStart +
        "\n<soap:Body><GetCustomers xmlns=\"KashFlow\"><UserName>" + login.toUtf8() +
        "</UserName>\n<Password>Pa55&lt;&amp;&gt;</Password></GetCustomers></soap:Body>"
        "</soap:Envelope>";
    const QByteArray invoicesCall =
        Prologue + EnvelopeStart +
        "<soap:Body><GetInvoicesForCustomer xmlns=\"KashFlow\"><UserName>" + login.toUtf8() +
        "</UserName><Password>Pa55&lt;&amp;&gt;</Password><CustID>102</CustID>"
        "</GetInvoicesForCustomer></soap:Body></soap:Envelope>";
    EXPECT_EQ(requests.at(0).body, customersCall);
    EXPECT_EQ(requests.at(1).body, invoicesCall);
    const char* const actions[] = {"\"KashFlow/GetCustomers\"",
                                   "\"KashFlow/GetInvoicesForCustomer\""};
    for (int i = 0; i < 2; ++i) {
        const RecordedRequest& request = requests.at(i);
        EXPECT_EQ(request.method, QStringLiteral("POST"));
        EXPECT_EQ(request.path, Endpoint);
        EXPECT_EQ(request.header(QStringLiteral("host")), service.domain());
        EXPECT_EQ(request.header(QStringLiteral("content-type")),
                  QStringLiteral("text/xml; charset=utf-8"));
        EXPECT_EQ(request.header(QStringLiteral("content-length")),
                  QString::number(request.body.size()));
        EXPECT_EQ(request.header(QStringLiteral("soapaction")), QString::fromLatin1(actions[i]));
        // The credentials travel inside the envelope, so no HTTP authorization header may appear.
        EXPECT_TRUE(request.header(QStringLiteral("authorization")).isEmpty());
    }
    EXPECT_EQ(sent(requests.at(0), QStringLiteral("Password")), QStringLiteral("Pa55<&>"));
}

TEST_F(KashFlowPosterTest, ListsAreReadInBothAnswerFormsAndStoredIdsSelectedAgain)
{
    storePassword();
    // Both rounds use the same plug-in object, so the second load also shows that the pop-ups are
    // refilled and not appended to: leftovers would give four customers instead of two.
    for (const bool spread : {false, true}) {
        answerLists(spread);
        plugin->loadFromDictionary(setup());
        // The record without a name is left out.
        EXPECT_EQ(titles(popUp("_customerPopUp")),
                  (QStringList{QStringLiteral("Acme & Sons=101"), QStringLiteral("Bolt Ltd=102")}))
            << spread;
        EXPECT_EQ(titles(popUp("_invoicePopUp")),
                  (QStringList{QStringLiteral("Invoice 17 - 120.00=9001"),
                               QStringLiteral("Invoice 18 - 0.00=9002")}))
            << spread;
        EXPECT_EQ(selectedId(popUp("_customerPopUp")), QStringLiteral("102"));
        EXPECT_EQ(selectedId(popUp("_invoicePopUp")), QStringLiteral("9002"));
    }
    EXPECT_EQ(field("_titleField")->text(), QStringLiteral("Worked %@"));
    EXPECT_EQ(field("_rateField")->text(), QStringLiteral("50"));
    EXPECT_EQ(field("_VATRateField")->text(), QStringLiteral("20"));
    EXPECT_EQ(field("_usernameField")->text(), login);
    // The setup map holds no password, so this text has to come from the keyring entry of the
    // login.
    EXPECT_EQ(field("_passwordField")->text(), QStringLiteral("Pa55<&>"));
    EXPECT_EQ(field("_passwordField")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(plugin->validateDataConsistency());
    EXPECT_TRUE(alerts.shown.isEmpty());

    // Customer 999 is not in the list, so the first entry, 101, ends up selected, and the invoices
    // are requested for that selection instead of the stored ID.
    QVariantMap gone = setup();
    gone.insert(QStringLiteral("customer"), QStringLiteral("999"));
    plugin->loadFromDictionary(gone);
    EXPECT_EQ(selectedId(popUp("_customerPopUp")), QStringLiteral("101"));
    EXPECT_TRUE(calls("GetInvoicesForCustomer").last().body.contains("<CustID>101</CustID>"));
}

TEST_F(KashFlowPosterTest, FailedListsAlertAndLeaveTheirPopUpEmpty)
{
    storePassword();
    struct Case
    {
        const char* name;
        int status;
        QByteArray body;
        bool alert;
    };
    // A status other than 200 or an empty body raises one alert, while a 200 with unreadable
    // content just leaves the list empty. The 201 row carries a complete list and must still be
    // refused. The truncated row stops after 300 bytes, inside the first customer record.
    const Case cases[] = {
        {"SOAP fault", 500,
         Prologue + EnvelopeStart +
             "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode></soap:Fault></soap:Body>"
             "</soap:Envelope>",
         true},
        {"other success status", 201, listAnswer("GetCustomers", Customers), true},
        {"empty answer", 200, "", true},
        {"garbage", 200, "\x01\x02 no envelope <<<", false},
        {"truncated", 200, listAnswer("GetCustomers", Customers).left(300), false},
    };
    for (const Case& each : cases) {
        answer("GetCustomers", each.status, each.body);
        alerts.shown.clear();
        plugin->loadFromDictionary(setup());
        EXPECT_EQ(popUp("_customerPopUp")->count(), 0) << each.name;
        EXPECT_EQ(popUp("_invoicePopUp")->count(), 0) << each.name;
        ASSERT_EQ(alerts.shown.size(), each.alert ? 1 : 0) << each.name;
        if (each.alert) {
            EXPECT_EQ(alerts.shown.first().messageText,
                      QStringLiteral("Could not get customer list."));
            EXPECT_EQ(alerts.shown.first().informativeText,
                      QStringLiteral(
                          "Check your Internet connection and login information and try again."));
            EXPECT_EQ(alerts.shown.first().defaultButton, QStringLiteral("OK"));
        }
        EXPECT_FALSE(plugin->validateDataConsistency());
    }
    // Without a customer the invoices are not even asked for.
    EXPECT_TRUE(calls("GetInvoicesForCustomer").isEmpty());

    answerLists();
    // Replaces the good invoice answer registered just before, so the customers load and the
    // invoices alone fail, which must give a single alert with the invoice wording.
    answer("GetInvoicesForCustomer", 500, "");
    alerts.shown.clear();
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(popUp("_customerPopUp")->count(), 2);
    EXPECT_EQ(popUp("_invoicePopUp")->count(), 0);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText, QStringLiteral("Could not get invoice list."));

    // Answers now take 5 seconds while a request is cut off after 0.3. The refresh must drop the
    // two customers already listed, and with none left no invoice request follows that could raise
    // a second alert.
    service.delayAnswers(5s);
    ZRURLConnection::setTimeoutCap(0.3);
    alerts.shown.clear();
    clickRefresh("_customerPopUp");
    EXPECT_EQ(popUp("_customerPopUp")->count(), 0);
    ASSERT_EQ(alerts.shown.size(), 1) << "time-out";
}

TEST_F(KashFlowPosterTest, PostInsertsOneInvoiceLinePricedWithVAT)
{
    storePassword();
    answerPost();
    // 5400 seconds are 1.5 hours; at a rate of 50 they cost 75, and 20 percent VAT on that is 15.
    // The same time fills the title's placeholder as 01:30:00.
    ZRHeartbeat::setCurrentTime(5400);
    // Nothing was loaded into the view before: the post works from the map and the keyring, and
    // must not fetch the lists, hence the single request.
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("R&D <%@>"))));
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest post = service.requests().first();
    EXPECT_EQ(post.body,
              Prologue + EnvelopeStart +
                  "<soap:Body><InsertInvoiceLine xmlns=\"KashFlow\"><UserName>" + login.toUtf8() +
                  "</UserName><Password>Pa55&lt;&amp;&gt;</Password><InvoiceID>9002</InvoiceID>"
                  "<InvLine><Quantity>1.500000</Quantity>"
                  "<Description>R&amp;D &lt;01:30:00&gt;</Description><Rate>50</Rate>"
                  "<ChargeType>0</ChargeType><VatRate>20</VatRate><VatAmount>15</VatAmount>"
                  "</InvLine></InsertInvoiceLine></soap:Body></soap:Envelope>");
    EXPECT_EQ(post.header(QStringLiteral("soapaction")),
              QStringLiteral("\"KashFlow/InsertInvoiceLine\""));
    EXPECT_EQ(post.header(QStringLiteral("content-length")), QString::number(post.body.size()));
    EXPECT_TRUE(post.header(QStringLiteral("authorization")).isEmpty());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(KashFlowPosterTest, QuantityAndVATAmountFormats)
{
    storePassword();
    answerPost();
    struct Case
    {
        int rate;
        int VATRate;
        quint64 seconds;
        const char* quantity;
        const char* VATAmount;
    };
    // Quantity has six fixed decimals, the VAT amount up to seven significant digits without
    // trailing zeros. The amount comes from the unrounded hours: 6000 seconds at 40 with 20
    // percent give 13.33333, whereas the rounded 1.666667 would give 13.33334. Zero seconds still
    // post a line, with zero quantity.
    const Case cases[] = {
        {50, 20, 5400, "1.500000", "15"},         {40, 20, 6000, "1.666667", "13.33333"},
        {0, 20, 5400, "1.500000", "0"},           {50, 0, 5400, "1.500000", "0"},
        {100, 15, 1, "0.000278", "0.004166667"},  {50, 20, 0, "0.000000", "0"},
        {75, 175, 360000, "100.000000", "13125"},
    };
    for (const Case& each : cases) {
        QVariantMap priced = setup(QStringLiteral("t"));
        priced.insert(QStringLiteral("rate"), each.rate);
        priced.insert(QStringLiteral("VATRate"), each.VATRate);
        ZRHeartbeat::setCurrentTime(each.seconds);
        // Requests pile up across the rounds, so without this the check for a single request would
        // fail from the second row on.
        service.clearRequests();
        EXPECT_TRUE(plugin->postWithDictionary(priced));
        ASSERT_EQ(service.requests().size(), 1);
        const RecordedRequest post = service.requests().first();
        EXPECT_EQ(sent(post, QStringLiteral("Quantity")), QString::fromLatin1(each.quantity));
        EXPECT_EQ(sent(post, QStringLiteral("VatAmount")), QString::fromLatin1(each.VATAmount))
            << each.rate << ' ' << each.VATRate << ' ' << each.seconds;
        EXPECT_EQ(sent(post, QStringLiteral("Rate")), QString::number(each.rate));
        EXPECT_EQ(sent(post, QStringLiteral("VatRate")), QString::number(each.VATRate));
    }
}

TEST_F(KashFlowPosterTest, AFaultInTheAnswerFailsThePostWhateverItsStatus)
{
    storePassword();
    const QByteArray fault = Prologue + EnvelopeStart +
                             "<soap:Body><soap:Fault><faultcode>soap:Client</faultcode>"
                             "<faultstring>Invalid invoice</faultstring></soap:Fault></soap:Body>"
                             "</soap:Envelope>";
    // With status 200 nothing but the Fault element in the body tells that the post failed, so the
    // plug-in has to read the answer and not just its status.
    for (const int status : {500, 200}) {
        answer("InsertInvoiceLine", status, fault);
        EXPECT_FALSE(plugin->postWithDictionary(setup())) << status;
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(KashFlowPosterTest, TheReviewEditsTheDescriptionAndCannotCancel)
{
    storePassword();
    answerPost();
    ZRHeartbeat::setCurrentTime(60);
    // The handler has to be registered before the post, because the modal prompt runs inside
    // postWithDictionary and the call returns only once it is closed.
    whenModalShows([](QWidget* prompt) {
        auto* notes = prompt->findChild<QLineEdit*>(QStringLiteral("notesField"));
        EXPECT_EQ(notes->text(), QStringLiteral("Stored 00:01:00"));
        // The prompt opens with the time already filled in, but a placeholder typed there is
        // filled in again on submit: 60 seconds turn this into "Edited 00:01:00".
        notes->setText(QStringLiteral("Edited %@"));
        prompt->findChild<QPushButton*>(QStringLiteral("submitButton"))->click();
    });
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Stored %@"), true)));
    ASSERT_EQ(calls("InsertInvoiceLine").size(), 1);
    EXPECT_EQ(sent(calls("InsertInvoiceLine").first(), QStringLiteral("Description")),
              QStringLiteral("Edited 00:01:00"));

    // Closing the prompt without submitting still posts, using the text it opened with.
    whenModalShows([](QWidget* prompt) { prompt->close(); });
    EXPECT_TRUE(plugin->postWithDictionary(setup(QStringLiteral("Kept %@"), true)));
    ASSERT_EQ(calls("InsertInvoiceLine").size(), 2);
    EXPECT_EQ(sent(calls("InsertInvoiceLine").last(), QStringLiteral("Description")),
              QStringLiteral("Kept 00:01:00"));
}

TEST_F(KashFlowPosterTest, SavingKeepsWholeRatesAndThePasswordInTheKeyring)
{
    storePassword();
    answerLists();
    plugin->loadFromDictionary(setup(QStringLiteral("Worked %@"), true));
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(),
              setup(QStringLiteral("Worked %@"), true));

    // Rates are cut and not rounded: 45.7 is saved as 45, where rounding would give 46. Text that
    // is no number and an empty field both give 0.
    const QPair<QString, int> rates[] = {{QStringLiteral("45.7"), 45},
                                         {QStringLiteral("12"), 12},
                                         {QStringLiteral("abc"), 0},
                                         {QString(), 0}};
    for (const auto& [typed, whole] : rates) {
        field("_rateField")->setText(typed);
        field("_VATRateField")->setText(typed);
        const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
        EXPECT_EQ(saved.value(QStringLiteral("rate")), QVariant(whole)) << typed.toStdString();
        EXPECT_EQ(saved.value(QStringLiteral("VATRate")), QVariant(whole)) << typed.toStdString();
    }

    field("_passwordField")->setText(QStringLiteral("N3w-pa55"));
    // Asking for the current setup also has a side effect: it writes the typed password to the
    // keyring, where the next check finds it.
    const QVariantMap saved = plugin->mutableDictionaryWithCurrentSetup();
    EXPECT_EQ(keychainItem(QStringLiteral("QVVL") + login, login).password,
              QStringLiteral("N3w-pa55"));
    for (const QVariant& value : saved)
        EXPECT_FALSE(value.toString().contains(QStringLiteral("N3w-pa55")));

    plugin->clearView();
    for (const char* name : {"_titleField", "_usernameField", "_passwordField"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    EXPECT_EQ(field("_rateField")->text(), QStringLiteral("0"));
    EXPECT_EQ(field("_VATRateField")->text(), QStringLiteral("0"));
    EXPECT_FALSE(checkBox("_reviewButton")->isChecked());
    EXPECT_EQ(popUp("_customerPopUp")->count(), 0);
    EXPECT_EQ(popUp("_invoicePopUp")->count(), 0);

    // Refreshing the invoices with no customer listed sends nothing.
    service.clearRequests();
    clickRefresh("_invoicePopUp");
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(KashFlowPosterTest, ValidationNeedsTheTextFieldsAndBothSelectionsButNoRates)
{
    storePassword();
    answerLists();
    for (const char* name : {"_titleField", "_usernameField", "_passwordField"}) {
        // The reload restores the field emptied in the previous round, so one field at a time is
        // missing, and the assertion makes sure that the clearing alone turns the result to false.
        plugin->loadFromDictionary(setup());
        ASSERT_TRUE(plugin->validateDataConsistency());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    for (const char* name : {"_customerPopUp", "_invoicePopUp"}) {
        plugin->loadFromDictionary(setup());
        popUp(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    plugin->loadFromDictionary(setup());
    // Empty rates are acceptable because saving turns them into 0.
    field("_rateField")->clear();
    field("_VATRateField")->clear();
    EXPECT_TRUE(plugin->validateDataConsistency());
}

TEST_F(KashFlowPosterTest, NoPasswordReachesTheLog)
{
    enableLogging();
    storePassword(QStringLiteral("S3cret-KF"));
    answerLists();
    answerPost(500);
    plugin->loadFromDictionary(setup());
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    const QString log = loggedLines().join(u'\n');
    // The two status lines show that logging was on and that the list calls and the failed post
    // went through it; with an empty log the missing password would prove nothing.
    EXPECT_TRUE(log.contains(QStringLiteral("QVKashFlowPoster: 200"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("QVKashFlowPoster: 500"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("S3cret-KF"))) << log.toStdString();
}
