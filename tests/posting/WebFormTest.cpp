/*
 * Checks how a web form turns into a request body, first in memory and then over HTTP. One test
 * adds fields and compares the encoded text and the list of secrets. The other lets the form build
 * a POST request, sends it through the posting host to the service double and compares what
 * arrived. It then logs the form and the token and reads the captured lines back.
 */
#include "PostingTestEnvironment.h"

#include "ZRPostingHost.h"
#include "ZRWebForm.h"

// Web forms as the services that take one receive them: values encoded as components,
// names as the service wrote them, and a token inside the form kept out of the log.
class WebFormTest : public PostingTestEnvironment
{
};

TEST_F(WebFormTest, EncodesEveryValueAsAComponentAndKeepsTheNamesWithInMemoryKeychain)
{
    // Each pair holds the raw value and its expected encoding. Bytes are escaped after conversion
    // to UTF-8, so ü becomes the two escapes %C3%BC, while the marks -._~ pass unchanged. A null
    // string still gives the name and the equals sign, with nothing after it.
    const QPair<QString, QByteArray> cases[] = {
        {QStringLiteral("plain"), "plain"},
        {QStringLiteral("R&D = 1+1 at 100%"), "R%26D%20%3D%201%2B1%20at%20100%25"},
        {QStringLiteral("a/b?c#d"), "a%2Fb%3Fc%23d"},
        {QStringLiteral("Grüße"), "Gr%C3%BC%C3%9Fe"},
        {QStringLiteral("line\nbreak"), "line%0Abreak"},
        {QStringLiteral("-._~"), "-._~"},
        {QString(), ""},
    };
    for (const auto& [value, encoded] : cases) {
        ZRWebForm form;
        form.addField(QStringLiteral("time[body]"), value);
        EXPECT_EQ(form.encoded(), "time[body]=" + encoded) << value.toStdString();
    }
    ZRWebForm form;
    form.addField(QStringLiteral("a"), QStringLiteral("1"));
    form.addSecretField(QStringLiteral("api_token"), QStringLiteral("t&k"));
    form.addField(QStringLiteral("kind"), QStringLiteral("hour"));
    EXPECT_EQ(form.encoded(), QByteArray("a=1&api_token=t%26k&kind=hour"));
    // The secret is listed as it was given, t&k, although the body carries it as t%26k.
    EXPECT_EQ(form.secrets(), QStringList{QStringLiteral("t&k")});
}

TEST_F(WebFormTest, PostsTheFormWithItsHeadersAndKeepsTheTokenOutOfTheLogWithInMemoryKeychain)
{
    enableLogging();
    // The plus and the slash make the encoded token differ from the raw one, so the log has two
    // spellings to be searched for.
    const QString token = QStringLiteral("F0rm+T0ken/x");
    ZRWebForm form;
    form.addSecretField(QStringLiteral("api_token"), token);
    form.addField(QStringLiteral("description"), QStringLiteral("Grüße & more"));
    // The answer has to be registered before the request is sent, as the double replies 404 to a
    // path it does not know.
    service.answer(QStringLiteral("POST"), QStringLiteral("/api/item.new"), 200, "<ok/>");

    const ZRHTTPRequest request = form.postRequest(service.baseURL() + "/api/item.new");
    EXPECT_EQ(request.HTTPMethod(), QStringLiteral("POST"));
    const ZRHTTPReply reply = host().sendSynchronousRequest(request);
    EXPECT_TRUE(reply.succeeded());

    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest sent = service.requests().first();
    const QByteArray body = "api_token=F0rm%2BT0ken%2Fx&description=Gr%C3%BC%C3%9Fe%20%26%20more";
    EXPECT_EQ(sent.body, body);
    EXPECT_EQ(sent.header(QStringLiteral("content-type")),
              QStringLiteral("application/x-www-form-urlencoded"));
    EXPECT_EQ(sent.header(QStringLiteral("content-length")), QString::number(body.size()));

    // Whatever a careless line writes of the form, the token stays out of the log.
    host().log("posted %@", QString::fromLatin1(form.encoded()));
    host().log("token %@", token);
    const QString log = loggedLines().join(u'\n');
    // This shows that the line did reach the log, without which the two checks below would pass on
    // an empty log.
    EXPECT_TRUE(log.contains(QStringLiteral("posted api_token="))) << log.toStdString();
    EXPECT_FALSE(log.contains(token)) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("F0rm%2BT0ken%2Fx"))) << log.toStdString();
}
