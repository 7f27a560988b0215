/*
 * Checks what ZRURLConnection::sendSynchronousRequest puts on the wire, what it hands back and
 * which URLs it refuses before sending. The tests build a ZRHTTPRequest, send it, and compare the
 * ZRHTTPReply with what the service double, or a second double acting as proxy, has recorded. Two
 * kinds of failure are kept apart: an HTTP error status arrives with its body and no error, while
 * a failed transfer has an error text and no data. The time-out cap and the proxy variables are
 * settings of the whole process and must be set before the request goes out.
 */
#include "PostingTestEnvironment.h"
#include "SelfSignedServer.h"

#include "ZRURLConnection.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace std::chrono_literals;

class URLConnectionTest : public PostingTestEnvironment
{
protected:
    QString url(const QString& path) const
    {
        // The path is inserted last because a chained arg() scans the text again: percent
        // sequences in the path would otherwise be taken for place markers.
        return QStringLiteral("http://acme.localhost:%1%2").arg(service.port()).arg(path);
    }
};

TEST_F(URLConnectionTest, ReachesAccountHostsUnderLocalhostWithMethodHeadersAndBody)
{
    service.answer(QStringLiteral("PUT"), QStringLiteral("/invoices/7/"), 201, "made");
    ZRHTTPRequest request(url(QStringLiteral("/invoices/7/?a=1")));
    // Given in lower case, but expected on the wire as PUT.
    request.setHTTPMethod(QStringLiteral("put"));
    // Header names are matched without regard to case, so the add below extends this value instead
    // of making a second header: the double sees "application/xml,text/plain".
    request.setValueForHTTPHeaderField(QStringLiteral("application/xml"), QStringLiteral("accept"));
    request.addValueForHTTPHeaderField(QStringLiteral("text/plain"), QStringLiteral("Accept"));
    // The é takes two bytes in UTF-8, so a body sent or measured by characters would not compare
    // equal.
    request.setHTTPBody(QStringLiteral("<a>café</a>").toUtf8());

    const ZRHTTPReply reply = ZRURLConnection::sendSynchronousRequest(request);
    ASSERT_FALSE(reply.hasError()) << reply.error.toStdString();
    EXPECT_EQ(reply.statusCode(), 201);
    EXPECT_EQ(reply.data.value_or(QByteArray()), QByteArray("made"));
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest seen = service.requests().first();
    EXPECT_EQ(seen.method, QStringLiteral("PUT"));
    EXPECT_EQ(seen.path, QStringLiteral("/invoices/7/"));
    EXPECT_EQ(seen.query, QStringLiteral("a=1"));
    EXPECT_EQ(seen.header(QStringLiteral("host")),
              QStringLiteral("acme.localhost:%1").arg(service.port()));
    EXPECT_EQ(seen.header(QStringLiteral("accept")), QStringLiteral("application/xml,text/plain"));
    EXPECT_EQ(seen.body, QStringLiteral("<a>café</a>").toUtf8());
    // With an Expect header a client may hold the body back until the server answers 100, so none
    // may be sent.
    EXPECT_FALSE(seen.headers.contains(QStringLiteral("expect")));
}

TEST_F(URLConnectionTest, HandsBackErrorStatusesWithTheirBodyAndNoError)
{
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 401,
                   "The user information provided is not valid.", QStringLiteral("text/html"));
    const ZRHTTPReply reply = ZRURLConnection::sendSynchronousRequest(
        ZRHTTPRequest(url(QStringLiteral("/projects.xml"))));
    // hasError and succeeded answer different questions. The transfer worked, so there is no
    // error, but 401 is not a success. Callers that test only hasError would take the refusal text
    // for data.
    EXPECT_FALSE(reply.hasError());
    EXPECT_EQ(reply.statusCode(), 401);
    EXPECT_FALSE(reply.succeeded());
    EXPECT_EQ(*reply.data, QByteArray("The user information provided is not valid."));
}

TEST_F(URLConnectionTest, NeverSmugglesAHeaderThroughLineBreaks)
{
    ZRHTTPRequest request(url(QStringLiteral("/x")));
    // The line break is taken out and the rest kept, so the value arrives as the single line
    // "aX-Injected: 1". The request is still sent.
    request.setValueForHTTPHeaderField(QStringLiteral("a\r\nX-Injected: 1"),
                                       QStringLiteral("X-Note"));
    // The same attempt through the header's name, which must not yield a header called X-Injected
    // either.
    request.setValueForHTTPHeaderField(QStringLiteral("2"),
                                       QStringLiteral("X-Other\r\nX-Injected"));
    ZRURLConnection::sendSynchronousRequest(request);
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest seen = service.requests().first();
    EXPECT_EQ(seen.header(QStringLiteral("x-note")), QStringLiteral("aX-Injected: 1"));
    EXPECT_FALSE(seen.headers.contains(QStringLiteral("x-injected")));
}

TEST_F(URLConnectionTest, RefusesTextThatIsNoHttpURLWithoutSendingAnything)
{
    // In turn: an empty text, one without a scheme, two schemes other than http, a URL without a
    // host and a host with a space in it.
    for (const QString& text :
         {QString(), QStringLiteral("not a url"), QStringLiteral("ftp://acme.localhost/x"),
          QStringLiteral("file:///etc/passwd"), QStringLiteral("http://"),
          QStringLiteral("http://acme .localhost/")}) {
        const ZRHTTPReply reply = ZRURLConnection::sendSynchronousRequest(ZRHTTPRequest(text));
        EXPECT_TRUE(reply.hasError()) << text.toStdString();
        EXPECT_EQ(reply.statusCode(), 0);
        EXPECT_FALSE(reply.data.has_value());
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(URLConnectionTest, GivesUpAtTheRequestsTimeOut)
{
    // The answer would take 5 seconds and the request allows 0.5. The limit of 3000 ms lies
    // between them, so the test passes only if the client gave up by itself, with room left for a
    // slow machine.
    service.delayAnswers(5s);
    ZRHTTPRequest request(url(QStringLiteral("/slow")),
                          ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData, 0.5);
    QElapsedTimer clock;
    clock.start();
    const ZRHTTPReply reply = ZRURLConnection::sendSynchronousRequest(request);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(reply.hasError());
    EXPECT_TRUE(reply.error.contains(QStringLiteral("timed out"), Qt::CaseInsensitive))
        << reply.error.toStdString();
    EXPECT_EQ(reply.statusCode(), 0);
    EXPECT_FALSE(reply.data.has_value());
}

TEST_F(URLConnectionTest, TheTimeOutCapShortensLongerTimeOuts)
{
    service.delayAnswers(5s);
    // The request asks for 20 seconds and the answer comes after 5, so ending in under 3 can be
    // due only to the cap: the smaller of the two limits applies.
    ZRURLConnection::setTimeoutCap(0.3);
    QElapsedTimer clock;
    clock.start();
    const ZRHTTPReply reply = ZRURLConnection::sendSynchronousRequest(
        ZRHTTPRequest(url(QStringLiteral("/slow")),
                      ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData, 20));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(reply.hasError());
}

TEST_F(URLConnectionTest, KeepsTheEventLoopRunningWhileWaiting)
{
    // A 20 ms timer could fire about 30 times in 600 ms; asking for 5 leaves slack for a busy
    // machine. No other event loop runs in this test, so ticks can be counted only while the call
    // itself processes events. The 404 is the double's answer to a path nobody scripted.
    service.delayAnswers(600ms);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    const ZRHTTPReply reply =
        ZRURLConnection::sendSynchronousRequest(ZRHTTPRequest(url(QStringLiteral("/slow"))));
    EXPECT_EQ(reply.statusCode(), 404);
    EXPECT_GE(ticks, 5);
}

TEST_F(URLConnectionTest, RefusesACertificateNobodySigned)
{
    SelfSignedServer server;
    ASSERT_GT(server.port(), 0);
    const ZRHTTPReply reply = ZRURLConnection::sendSynchronousRequest(
        ZRHTTPRequest(QStringLiteral("https://localhost:%1/account").arg(server.port()),
                      ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData, 5));
    EXPECT_TRUE(reply.hasError());
    EXPECT_TRUE(reply.error.contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
        << reply.error.toStdString();
    EXPECT_FALSE(reply.data.has_value());
    // The certificate is refused during the TLS handshake, before any HTTP is sent, so the server
    // must not have seen a request.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(URLConnectionTest, GoesThroughTheProxyNamedInTheEnvironment)
{
    // Plain http goes only to loopback hosts; the proxy still carries it.
    ServiceDouble proxy;
    // A client sends a proxy the full URL as request target, so the answer is registered under the
    // URL and not under a path.
    proxy.answer(QStringLiteral("GET"), QStringLiteral("http://service.localhost/list.xml"), 200,
                 "<list/>");
    qputenv("http_proxy", proxy.baseURL().toUtf8());
    const ZRHTTPReply reply = ZRURLConnection::sendSynchronousRequest(
        ZRHTTPRequest(QStringLiteral("http://service.localhost/list.xml")));
    EXPECT_EQ(reply.statusCode(), 200);
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(proxy.requests().first().target, QStringLiteral("http://service.localhost/list.xml"));
}

TEST_F(URLConnectionTest, BypassesTheProxyForHostsInNoProxy)
{
    ServiceDouble proxy;
    qputenv("http_proxy", proxy.baseURL().toUtf8());
    // The entry also covers names below it: acme.localhost matches "localhost". The 404 then comes
    // from the service itself, reached directly.
    qputenv("no_proxy", "localhost");
    const ZRHTTPReply reply =
        ZRURLConnection::sendSynchronousRequest(ZRHTTPRequest(url(QStringLiteral("/direct"))));
    EXPECT_EQ(reply.statusCode(), 404);
    EXPECT_TRUE(proxy.requests().isEmpty());
    EXPECT_EQ(service.requests().size(), 1);
}

TEST_F(URLConnectionTest, SendsNothingOverPlainHttpToAHostBeyondLoopback)
{
    // Even a proxy that would carry it gets nothing, and the refusal masks the token.
    ServiceDouble proxy;
    qputenv("http_proxy", proxy.baseURL().toUtf8());
    for (const QString& text : {QStringLiteral("http://service.invalid/list.xml?token=s3cr3t"),
                                QStringLiteral("http://10.1.2.3/list.xml?token=s3cr3t"),
                                QStringLiteral("HTTP://localhost.example.com/?token=s3cr3t")}) {
        const ZRHTTPReply reply = ZRURLConnection::sendSynchronousRequest(ZRHTTPRequest(text));
        // The error has to point to https, so the refusal can be told from a failed connection.
        EXPECT_TRUE(reply.error.contains(QStringLiteral("https"))) << reply.error.toStdString();
        EXPECT_FALSE(reply.error.contains(QStringLiteral("s3cr3t"))) << reply.error.toStdString();
        EXPECT_FALSE(reply.data.has_value());
    }
    EXPECT_TRUE(proxy.requests().isEmpty());
}
