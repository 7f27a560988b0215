/*
 * Sends requests through ZRCurlProcess, which starts curl and passes it the request as
 * configuration text on standard input. Most tests let the real curl talk to the service double
 * and compare the recorded request and the returned reply with what was given. One swaps curl for
 * a recording script to see its arguments and input, and the redirect test runs an HTTP server of
 * its own. A reply either has a status and data or carries an error, and an HTTP error status
 * belongs to the first kind.
 */
#include "PostingTestEnvironment.h"
#include "RecordingProgram.h"

#include "ZRCurlProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <httplib.h>

#include <thread>

using namespace std::chrono_literals;

// Requests handed to the system's curl program as a child process, against the service
// double: what arrives, what comes back, and that no credential ever stands in the
// child's argument list.
class CurlProcessTest : public PostingTestEnvironment
{
protected:
    // Names below localhost stay on this machine, yet the Host header still shows an account name
    // in front. The path brings its own leading slash.
    QString url(const QString& path) const
    {
        return QStringLiteral("http://acme.localhost:%1%2").arg(service.port()).arg(path);
    }
    static ZRHTTPRequest request(const QString& urlText, const QString& method = "GET")
    {
        ZRHTTPRequest made(urlText, ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData, 20);
        made.setHTTPMethod(method);
        return made;
    }
};

TEST_F(CurlProcessTest, SendsMethodHeadersCredentialsAndBodyAsGiven)
{
    service.answer(QStringLiteral("POST"), QStringLiteral("/api/2.1/xml-in"), 200,
                   "<response>ok</response>");
    ZRHTTPRequest post = request(url(QStringLiteral("/api/2.1/xml-in")), QStringLiteral("POST"));
    post.addXMLAcceptToHeader();
    // The double quote in the token has to survive into the Authorization header, which is
    // compared as the encoding of the whole pair.
    post.setUsernameAndPassword(QStringLiteral("t0k\"en"), QStringLiteral("X"));
    // Quotes, backslashes, line breaks, tabs and characters outside ASCII travel intact.
    const QByteArray body = QStringLiteral("<?xml version=\"1.0\"?>\n<request a='\\b'>\t"
                                           "Café &amp; \"x\"\r\n</request>")
                                .toUtf8();
    // The comparison at the end is byte by byte, so a lost carriage return or a changed encoding
    // of the é would show.
    post.setHTTPBody(body);

    const ZRHTTPReply reply = ZRCurlProcess::sendSynchronousRequest(post);
    EXPECT_FALSE(reply.hasError()) << reply.error.toStdString();
    EXPECT_EQ(reply.statusCode(), 200);
    EXPECT_EQ(reply.data, QByteArray("<response>ok</response>"));

    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest seen = service.requests().first();
    EXPECT_EQ(seen.method, QStringLiteral("POST"));
    EXPECT_EQ(seen.header(QStringLiteral("host")),
              QStringLiteral("acme.localhost:%1").arg(service.port()));
    EXPECT_EQ(seen.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
    EXPECT_EQ(seen.header(QStringLiteral("authorization")), basic(QStringLiteral("t0k\"en:X")));
    EXPECT_EQ(seen.body, body);
}

TEST_F(CurlProcessTest, MethodsOtherThanPostCarryTheirBody)
{
    const QPair<QString, QByteArray> cases[] = {{QStringLiteral("GET"), QByteArray()},
                                                {QStringLiteral("PUT"), "<invoice/>"},
                                                {QStringLiteral("DELETE"), QByteArray()}};
    for (const auto& [method, body] : cases) {
        // Each pass has to see only its own request, as the count below is exactly one.
        service.clearRequests();
        ZRHTTPRequest sent = request(url(QStringLiteral("/invoices/57/")), method);
        sent.setHTTPBody(body);
        // The reply is of no interest and no answer is registered for this path; only what arrived
        // counts.
        ZRCurlProcess::sendSynchronousRequest(sent);
        ASSERT_EQ(service.requests().size(), 1) << method.toStdString();
        EXPECT_EQ(service.requests().first().method, method);
        EXPECT_EQ(service.requests().first().body, body);
    }
}

TEST_F(CurlProcessTest, NoPartOfTheRequestStandsInTheArgumentList)
{
    // A stand-in for curl that keeps its arguments and what it read on its standard input.
    QTemporaryDir folder;
    const RecordingProgram curl(folder.filePath(QStringLiteral("seen")));
    // An empty script body is enough, as the recording keeps the arguments and, with Input::Kept,
    // the standard input.
    const QString program =
        curl.write(folder.filePath(QStringLiteral("curl")), "", RecordingProgram::Input::Kept);

    // This host is never contacted, because the script runs in place of curl. The token in the
    // query counts as a secret just like the password and the body.
    ZRHTTPRequest post = request(QStringLiteral("https://acme.example.com/in?token=Query-T0ken"),
                                 QStringLiteral("POST"));
    post.setUsernameAndPassword(QStringLiteral("ann"), QStringLiteral("Pa55-word"));
    post.setHTTPBody("secret body");
    // The 0 allows no redirects, and the last argument names the program to start instead of the
    // system's curl.
    ZRCurlProcess::sendSynchronousRequest(post, 0, program);

    // Other processes can read an argument list, so it holds only fixed options. -q makes curl
    // skip its user configuration and works only as the first argument; --config with a dash reads
    // the options from standard input.
    EXPECT_EQ(curl.seen("arguments"), QByteArray("-q\n--config\n-\n"));
    const QByteArray config = curl.seen("input");
    EXPECT_EQ(config, ZRCurlProcess::configForRequest(post, 0));
    // Shows that the secrets do reach curl by its input. Without this, a request that lost them
    // would pass too.
    EXPECT_TRUE(config.contains("Query-T0ken"));
    EXPECT_TRUE(config.contains(QByteArray("ann:Pa55-word").toBase64()));
}

TEST_F(CurlProcessTest, TheUsersCurlrcIsNotRead)
{
    QFile curlrc(QDir::home().filePath(QStringLiteral(".curlrc")));
    ASSERT_TRUE(curlrc.open(QIODevice::WriteOnly));
    // Were the file read, curl would add this header to its requests and the double would record
    // it.
    curlrc.write("header = \"X-From-Curlrc: yes\"\n");
    curlrc.close();
    ZRCurlProcess::sendSynchronousRequest(request(url(QStringLiteral("/tasks"))));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_TRUE(service.requests().first().header(QStringLiteral("x-from-curlrc")).isEmpty());
}

TEST_F(CurlProcessTest, AnErrorStatusComesBackWithItsBody)
{
    service.answer(QStringLiteral("GET"), QStringLiteral("/invoices/1/"), 401, "Denied",
                   QStringLiteral("text/plain"));
    const ZRHTTPReply reply =
        ZRCurlProcess::sendSynchronousRequest(request(url(QStringLiteral("/invoices/1/"))));
    // hasError() tells that no answer came back at all. A 401 is an answer, so only succeeded() is
    // false and the body stays available.
    EXPECT_FALSE(reply.hasError());
    EXPECT_EQ(reply.statusCode(), 401);
    EXPECT_FALSE(reply.succeeded());
    EXPECT_EQ(reply.data, QByteArray("Denied"));
}

TEST_F(CurlProcessTest, FailuresGiveAnErrorAndNoData)
{
    service.answer(QStringLiteral("GET"), QStringLiteral("/slow"), 200, "late");
    service.delayAnswers(5s);
    ZRHTTPRequest slow = request(url(QStringLiteral("/slow")));
    // The answer takes 5 seconds, so an interval of 1 ends the request well before it.
    slow.setTimeoutInterval(1);

    // curl itself can read file URLs, so the "not http" case depends on the scheme being refused.
    // Plain http is accepted for the local double but not for another host; names under .invalid
    // never resolve, so nothing leaves the machine either way.
    const QPair<const char*, ZRHTTPRequest> cases[] = {
        {"time-out", slow},
        {"connection refused",
         request(QStringLiteral("http://127.0.0.1:%1/tasks").arg(ServiceDouble::closedPort()))},
        {"not a URL", request(QStringLiteral("http://bad host/"))},
        {"not http", request(QStringLiteral("file:///etc/passwd"))},
        {"plain http to another host", request(QStringLiteral("http://example.invalid/tasks"))},
    };
    for (const auto& [name, sent] : cases) {
        const ZRHTTPReply reply = ZRCurlProcess::sendSynchronousRequest(sent);
        EXPECT_TRUE(reply.hasError()) << name;
        // No value at all, which keeps a failure apart from a reply with an empty body.
        EXPECT_FALSE(reply.data.has_value()) << name;
        EXPECT_FALSE(reply.succeeded()) << name;
    }
    const ZRHTTPReply missing = ZRCurlProcess::sendSynchronousRequest(
        request(url(QStringLiteral("/tasks"))), 0, QStringLiteral("/nonexistent/curl"));
    EXPECT_TRUE(missing.error.contains(QStringLiteral("could not start")))
        << missing.error.toStdString();
}

TEST_F(CurlProcessTest, RedirectsAreFollowedOnlyWhenAskedAndCarryNoCredentialsElsewhere)
{
    // A server of its own, since the service double does not send redirects.
    httplib::Server server;
    // Binding comes before the thread starts, so the port is known here and can go into the URLs.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&server] { server.listen_after_bind(); });
    // Nothing may be sent, and the server may not be stopped, before it is really running.
    while (!server.is_running())
        std::this_thread::sleep_for(1ms);
    QStringList authorizations;
    std::mutex mutex;
    server.Post("/moved", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(QStringLiteral("http://127.0.0.1:%1/landed").arg(port).toStdString(),
                              302);
    });
    // Registered for GET, because after a 302 to a POST curl goes on with a GET.
    server.Get("/landed", [&](const httplib::Request& request, httplib::Response& response) {
        // The server runs its handlers on threads of its own, so the list is guarded. The test
        // reads it only after the join.
        std::lock_guard lock(mutex);
        authorizations.append(QString::fromStdString(request.get_header_value("Authorization")));
        response.set_content("<tasks/>", "application/xml");
    });

    ZRHTTPRequest post =
        request(QStringLiteral("http://acme.localhost:%1/moved").arg(port), QStringLiteral("POST"));
    post.setUsernameAndPassword(QStringLiteral("token"), QStringLiteral("X"));
    post.setHTTPBody("<request/>");

    // With 0 redirects allowed, the 302 itself is the reply and /landed is not visited.
    const ZRHTTPReply kept = ZRCurlProcess::sendSynchronousRequest(post, 0);
    EXPECT_EQ(kept.statusCode(), 302);
    const ZRHTTPReply followed = ZRCurlProcess::sendSynchronousRequest(post, 3);
    EXPECT_EQ(followed.statusCode(), 200);
    EXPECT_EQ(followed.data, QByteArray("<tasks/>"));

    // The thread stays in listen_after_bind() until the server is stopped, so stop() has to
    // precede join(). Destroying a thread that was not joined would end the whole program.
    server.stop();
    thread.join();
    // Another host: the credentials stayed behind.
    EXPECT_EQ(authorizations, QStringList{QString()});
}
