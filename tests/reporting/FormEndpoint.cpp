#include "FormEndpoint.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

FormEndpoint::FormEndpoint() : _server(std::make_unique<httplib::Server>())
{
    _server->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        if (_delayMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(_delayMilliseconds));
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _requests.push_back({request.method, request.path,
                                 request.get_header_value("Content-Type"),
                                 QByteArray::fromStdString(request.body)});
        }
        response.status = _status;
        if (_status >= 300 && _status < 400)
            response.set_header("Location", "/elsewhere");
        response.set_content("answer", "text/plain");
    });
    _port = _server->bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    while (!_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FormEndpoint::~FormEndpoint()
{
    _server->stop();
    _thread.join();
}

QString FormEndpoint::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(_port);
}

std::vector<FormEndpoint::Request> FormEndpoint::requests() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

QList<QPair<QString, QString>> FormEndpoint::decodedForm(const QByteArray& body)
{
    QList<QPair<QString, QString>> pairs;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals))),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1)))});
    }
    return pairs;
}

namespace {

// A socket bound to a free port on 127.0.0.1; the port in *port.
int boundLoopbackSocket(int* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

} // namespace

int refusingPort()
{
    // Bind, note the port, close: nothing listens there afterwards.
    int port = 0;
    ::close(boundLoopbackSocket(&port));
    return port;
}

RefusingProxy::RefusingProxy()
{
    _listener = boundLoopbackSocket(&_port);
    ::listen(_listener, 8);
    _thread = std::thread([this] { serve(); });
}

RefusingProxy::~RefusingProxy()
{
    // Wakes the accept() below, which then ends the thread.
    ::shutdown(_listener, SHUT_RDWR);
    _thread.join();
    ::close(_listener);
}

QString RefusingProxy::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

QList<QByteArray> RefusingProxy::received() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
}

void RefusingProxy::serve()
{
    for (;;) {
        const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        // Up to the end of the request's head, and whatever body came with it.
        QByteArray bytes;
        char chunk[4096];
        while (!bytes.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            bytes.append(chunk, got);
        }
        const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
        const qsizetype lengthAt = bytes.toLower().indexOf("content-length:");
        if (headEnd >= 0 && lengthAt >= 0 && lengthAt < headEnd) {
            const qsizetype wanted =
                headEnd + 4 +
                bytes.mid(lengthAt + 15, bytes.indexOf('\r', lengthAt) - lengthAt - 15)
                    .trimmed()
                    .toLongLong();
            while (bytes.size() < wanted) {
                const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
                if (got <= 0)
                    break;
                bytes.append(chunk, got);
            }
        }
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _received.append(bytes);
        }
        const char answer[] =
            "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        [[maybe_unused]] const ssize_t sent =
            ::send(client, answer, sizeof answer - 1, MSG_NOSIGNAL);
        ::close(client);
    }
}
