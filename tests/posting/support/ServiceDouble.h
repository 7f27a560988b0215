#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// What the service double saw of one request.
struct RecordedRequest
{
    QString method;
    QString target; // as sent: path and query, or the whole URL when sent to a proxy
    QString path;
    QString query;                  // raw, without "?"
    QMap<QString, QString> headers; // names in lower case
    QByteArray body;

    QString header(const QString& name) const { return headers.value(name.toLower()); }
};

// A real HTTP server on 127.0.0.1 standing in for a posting service. It records every
// request and answers from fixtures or given bodies by method and path; anything else
// gets a 404 page. Hosts such as "acme.localhost:PORT" reach it through libcurl, so a
// plug-in's service domain can simply be set to domain().
class ServiceDouble
{
public:
    ServiceDouble();
    ~ServiceDouble();
    ServiceDouble(const ServiceDouble&) = delete;
    ServiceDouble& operator=(const ServiceDouble&) = delete;

    int port() const;
    QString domain() const;  // "localhost:PORT"
    QString baseURL() const; // "http://127.0.0.1:PORT"

    void answer(const QString& method, const QString& path, int status, const QByteArray& body,
                const QString& contentType = QStringLiteral("application/xml"));
    // An answer only for requests whose body contains marker; it comes before the answer
    // by method and path alone (services that take every call at one endpoint).
    void answerWhenBodyContains(const QString& method, const QString& path,
                                const QByteArray& marker, int status, const QByteArray& body,
                                const QString& contentType = QStringLiteral("application/xml"));
    // A recorded service answer from the shared fixtures folder ("Harvest/projects.xml").
    void answerWithFixture(const QString& method, const QString& path, const QString& fixture,
                           int status = 200);
    // Holds every answer back this long (a slow or hung service), or only the answers to
    // requests of one method (a service that hangs on a post but not on what comes before).
    void delayAnswers(std::chrono::milliseconds delay, const QString& method = {});
    // Holds every answer back until `released` answers true (a service that answers once
    // the test has seen what it wanted meanwhile); asked from the server's threads.
    void holdAnswersUntil(std::function<bool()> released);

    QList<RecordedRequest> requests() const;
    void clearRequests();

    // A loopback port nothing listens on (a service that is down).
    static int closedPort();

    // The recorded samples live beside the project, not in it (../shared/fixtures/services):
    // a clone of the project alone has none, and the tests that read them are skipped.
    static QString fixturesFolder();
    static QByteArray fixture(const QString& relativePath);
    // Empty when the sample is there; else why it is not, for the skip message.
    static QString whyNoFixture(const QString& relativePath);

private:
    struct State;
    std::unique_ptr<State> _state;
};

// Skips the running test, saying which sample it needs, when the recorded samples are not
// beside the project.
#define SKIP_WITHOUT_FIXTURE(relativePath)                                                         \
    if (const QString whyNoFixture = ServiceDouble::whyNoFixture(relativePath);                    \
        !whyNoFixture.isEmpty())                                                                   \
    GTEST_SKIP() << whyNoFixture.toStdString()
