#pragma once

#include <QTemporaryDir>

#include <memory>
#include <thread>

namespace httplib {
class SSLServer;
}

// An https server on 127.0.0.1 whose certificate (for localhost) nobody signed: a
// client that verifies certificates must refuse it.
class SelfSignedServer
{
public:
    SelfSignedServer();
    ~SelfSignedServer();
    int port() const { return _port; }
    int requestCount() const;

private:
    QTemporaryDir _folder;
    std::unique_ptr<httplib::SSLServer> _server;
    std::thread _thread;
    int _port = 0;
};
