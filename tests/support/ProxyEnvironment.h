#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// Sends every HTTP request of a test through one proxy (the usual proxy variables, as
// libcurl reads them), the hosts in `direct` excepted, and gives the environment back
// as it was when it ends.
class ProxyEnvironment
{
public:
    explicit ProxyEnvironment(const QString& proxy, const QByteArray& direct = {})
    {
        for (const char* name : Names) {
            _saved.append(qgetenv(name));
            qunsetenv(name);
        }
        qputenv("http_proxy", proxy.toUtf8());
        qputenv("https_proxy", proxy.toUtf8());
        if (!direct.isEmpty())
            qputenv("no_proxy", direct);
    }
    ~ProxyEnvironment()
    {
        for (qsizetype i = 0; i < _saved.size(); ++i) {
            if (_saved[i].isNull())
                qunsetenv(Names[i]);
            else
                qputenv(Names[i], _saved[i]);
        }
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    static constexpr std::array<const char*, 8> Names = {"http_proxy", "https_proxy", "all_proxy",
                                                         "no_proxy",   "HTTP_PROXY",  "HTTPS_PROXY",
                                                         "ALL_PROXY",  "NO_PROXY"};
    QList<QByteArray> _saved;
};
