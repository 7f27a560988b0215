/*
 * Runs a small HTTP server on the loopback interface that stands in for a web service. The
 * constructor binds a port and starts a listening thread; the test then registers answers by
 * method and path, sends requests and reads back what was recorded. Requests are handled on the
 * server's threads while the test changes answers, so both sides share one State under its mutex.
 * Each request is recorded first, then matched to an answer, then held back if a delay or a
 * release condition asks for it.
 */
#include "ServiceDouble.h"

#include <QFile>
#include <QFileInfo>

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
struct Answer
{
    int status = 200;
    std::string body;
    std::string contentType;
};
} // namespace

struct ServiceDouble::State
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::chrono::milliseconds delay{0};
    QString delayedMethod;                                        // empty: every method
    std::function<bool()> released;                               // answers wait until it says so
    QMap<QString, Answer> answers;                                // "METHOD path"
    QList<QPair<QPair<QString, QByteArray>, Answer>> bodyAnswers; // ("METHOD path", marker)
    QList<RecordedRequest> requests;

    void handle(const httplib::Request& request, httplib::Response& response)
    {
        RecordedRequest recorded;
        recorded.method = QString::fromStdString(request.method);
        recorded.target = QString::fromStdString(request.target);
        recorded.path = QString::fromStdString(request.path);
        const auto question = request.target.find('?');
        if (question != std::string::npos)
            recorded.query = QString::fromStdString(request.target.substr(question + 1));
        // Names are stored in lower case, so tests look them up that way. The four skipped entries
        // are added by httplib to describe the connection and were not sent by the client.
        for (const auto& [name, value] : request.headers) {
            const QString key = QString::fromStdString(name).toLower();
            if (key == QLatin1String("remote_addr") || key == QLatin1String("remote_port") ||
                key == QLatin1String("local_addr") || key == QLatin1String("local_port"))
                continue;
            recorded.headers.insert(key, QString::fromStdString(value));
        }
        recorded.body = QByteArray::fromStdString(request.body);

        // This stays the reply when neither table below has a match.
        Answer answer{404, "<html><body><h1>Not Found</h1></body></html>", "text/html"};
        std::chrono::milliseconds wait{0};
        {
            std::lock_guard lock(mutex);
            // Recording happens before any waiting, so a test can see that a request has arrived
            // while its answer is still held back.
            requests.append(recorded);
            const QString key = recorded.method + u' ' + recorded.path;
            answer = answers.value(key, answer);
            // An answer tied to the body wins over the plain one for the same method and path. If
            // several markers occur in the body, the one registered first is used.
            for (const auto& [condition, bodyAnswer] : bodyAnswers) {
                if (condition.first == key && recorded.body.contains(condition.second)) {
                    answer = bodyAnswer;
                    break;
                }
            }
            if (delayedMethod.isEmpty() || delayedMethod == recorded.method)
                wait = delay;
        }
        // The delay was copied under the lock, so a later change does not affect a request already
        // waiting. The wait gives up the mutex and ends early when the double is being destroyed.
        if (wait.count() > 0) {
            std::unique_lock lock(mutex);
            stopping.wait_for(lock, wait, [this] { return stopped; });
        }
        std::unique_lock lock(mutex);
        // The condition is asked again every 20 ms, as nothing signals when it changes. It runs on
        // a server thread with the mutex held, so it must not call members that take the same
        // mutex, such as requests().
        while (released && !stopped && !released())
            stopping.wait_for(lock, std::chrono::milliseconds(20));
        response.status = answer.status;
        response.set_content(answer.body, answer.contentType.c_str());
    }
};

ServiceDouble::ServiceDouble() : _state(std::make_unique<State>())
{
    State* state = _state.get();
    const auto handler = [state](const httplib::Request& request, httplib::Response& response) {
        state->handle(request, response);
    };
    // Requests with a method not registered here, such as PATCH, do not reach handle() and are not
    // recorded.
    state->server.Get(".*", handler);
    state->server.Post(".*", handler);
    state->server.Put(".*", handler);
    state->server.Delete(".*", handler);
    // Binding happens before the thread starts, so the port is known as soon as the constructor
    // returns.
    state->port = state->server.bind_to_any_port("127.0.0.1");
    state->thread = std::thread([state] { state->server.listen_after_bind(); });
    // stop() before the server runs would be lost and leave the thread listening.
    for (int wait = 0; state->port > 0 && !state->server.is_running() && wait < 5000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServiceDouble::~ServiceDouble()
{
    {
        // The flag is set and the waiters are woken before the server stops. Otherwise the join
        // below could last as long as a pending delay, or for ever if the release condition stays
        // false.
        std::lock_guard lock(_state->mutex);
        _state->stopped = true;
    }
    _state->stopping.notify_all();
    _state->server.stop();
    _state->thread.join();
}

int ServiceDouble::port() const
{
    return _state->port;
}

QString ServiceDouble::domain() const
{
    // The domain has no scheme, in the form a service domain setting takes, while baseURL() is a
    // complete prefix for a path.
    return QStringLiteral("localhost:%1").arg(_state->port);
}

QString ServiceDouble::baseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_state->port);
}

void ServiceDouble::answer(const QString& method, const QString& path, int status,
                           const QByteArray& body, const QString& contentType)
{
    std::lock_guard lock(_state->mutex);
    // Registering the same method and path again replaces the answer. The path goes without a
    // query: a request for /a?x=1 is looked up as /a.
    _state->answers.insert(method + u' ' + path,
                           {status, body.toStdString(), contentType.toStdString()});
}

void ServiceDouble::answerWhenBodyContains(const QString& method, const QString& path,
                                           const QByteArray& marker, int status,
                                           const QByteArray& body, const QString& contentType)
{
    std::lock_guard lock(_state->mutex);
    const QPair<QString, QByteArray> condition{method + u' ' + path, marker};
    const Answer answer{status, body.toStdString(), contentType.toStdString()};
    // A repeated condition keeps its place in the list and gets the new answer, so the order in
    // which markers are tried does not change.
    for (auto& [known, given] : _state->bodyAnswers) {
        if (known == condition) {
            given = answer;
            return;
        }
    }
    _state->bodyAnswers.append({condition, answer});
}

void ServiceDouble::answerWithFixture(const QString& method, const QString& path,
                                      const QString& fixture, int status)
{
    answer(method, path, status, ServiceDouble::fixture(fixture));
}

void ServiceDouble::delayAnswers(std::chrono::milliseconds delay, const QString& method)
{
    std::lock_guard lock(_state->mutex);
    _state->delay = delay;
    _state->delayedMethod = method;
}

void ServiceDouble::holdAnswersUntil(std::function<bool()> released)
{
    std::lock_guard lock(_state->mutex);
    // An empty function lifts the hold, since handle() tests for one before calling it.
    _state->released = std::move(released);
}

QList<RecordedRequest> ServiceDouble::requests() const
{
    std::lock_guard lock(_state->mutex);
    // The caller gets its own copy, which later requests do not alter.
    return _state->requests;
}

void ServiceDouble::clearRequests()
{
    std::lock_guard lock(_state->mutex);
    _state->requests.clear();
}

int ServiceDouble::closedPort()
{
    // The port is read while the double is alive. Its destructor then stops the server, so the
    // returned number is one that this double no longer listens on.
    ServiceDouble gone;
    return gone.port();
}

QString ServiceDouble::fixturesFolder()
{
    // VELMORA_SERVICE_FIXTURES in the environment points elsewhere, to try the tests as a
    // clone of the project alone runs them (a folder that does not exist).
    const QString chosen = qEnvironmentVariable("VELMORA_SERVICE_FIXTURES");
    // An empty variable counts as unset and falls back to the folder compiled in by the macro of
    // the same name.
    return chosen.isEmpty() ? QStringLiteral(VELMORA_SERVICE_FIXTURES) : chosen;
}

QString ServiceDouble::whyNoFixture(const QString& relativePath)
{
    const QString path = fixturesFolder() + u'/' + relativePath;
    // A null string means that the sample can be read; otherwise the text says why a test is
    // skipped.
    if (QFileInfo(path).isReadable())
        return {};
    return QStringLiteral("needs the recorded sample %1, not here (the samples sit beside "
                          "the project in ../shared/fixtures/services)")
        .arg(path);
}

QByteArray ServiceDouble::fixture(const QString& relativePath)
{
    QFile file(fixturesFolder() + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
