#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// A real HTTP server on 127.0.0.1 that records every request it gets and answers with
// the status it is told to (a redirect for 3xx).
class FormEndpoint
{
public:
    struct Request
    {
        std::string method;
        std::string path;
        std::string contentType;
        QByteArray body;
    };

    FormEndpoint();
    ~FormEndpoint();

    int port() const { return _port; }
    QString host() const; // "127.0.0.1:<port>"
    void answerWith(int status) { _status = status; }
    void delayAnswersBy(int milliseconds) { _delayMilliseconds = milliseconds; }
    std::vector<Request> requests() const;

    // A form body split into its pairs, names and values decoded.
    static QList<QPair<QString, QString>> decodedForm(const QByteArray& body);

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    int _status = 200;
    int _delayMilliseconds = 0;
    mutable std::mutex _mutex;
    std::vector<Request> _requests;
};

// A port on 127.0.0.1 on which nothing listens.
int refusingPort();

// An HTTP proxy on 127.0.0.1 that lets nothing through: it keeps the bytes each client
// sent before it answered 403 and closed. It shows what would have crossed the network:
// "CONNECT host:443" for https, the whole request in clear for plain http.
class RefusingProxy
{
public:
    RefusingProxy();
    ~RefusingProxy();

    QString url() const; // "http://127.0.0.1:<port>"
    QList<QByteArray> received() const;

private:
    void serve();

    int _listener = -1;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    QList<QByteArray> _received;
};
