#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <memory>
#include <string>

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
    // Holds every answer back this long (a slow or hung service).
    void delayAnswers(std::chrono::milliseconds delay);

    QList<RecordedRequest> requests() const;
    void clearRequests();

    // A loopback port nothing listens on (a service that is down).
    static int closedPort();

    static QString fixturesFolder();
    // Why a test that reads the recorded samples was skipped.
    static std::string missingFixturesReason();
    static QByteArray fixture(const QString& relativePath);

private:
    struct State;
    std::unique_ptr<State> _state;
};
