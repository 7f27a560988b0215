/*
 * Prepares and restores the process-wide state that posting tests depend on: proxy variables,
 * debug log, time-out cap and captured log lines. Set-up runs the common environment first and
 * tear-down runs it last, so the posting parts are undone while that environment still stands.
 */
#include "PostingTestEnvironment.h"

#include "QVLog.h"
#include "SystemLog.h"
#include "ZRApplicationPostingHost.h"
#include "ZRURLConnection.h"

namespace {
QStringList g_lines;

void keepLine(const QString& line)
{
    g_lines.append(line);
}

// Both spellings are cleared, since environment names are case-sensitive on Unix and either could
// divert requests meant for the local double.
const char* const ProxyVariables[] = {"http_proxy", "https_proxy", "all_proxy", "no_proxy",
                                      "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"};
} // namespace

void PostingTestEnvironment::SetUp()
{
    VelmoraTestEnvironment::SetUp();
    for (const char* name : ProxyVariables)
        qunsetenv(name);
    QVLogResetForTesting();
    ZRURLConnection::setTimeoutCap(std::nullopt);
    g_lines.clear();
}

void PostingTestEnvironment::TearDown()
{
    velmora::setSystemLogSink(nullptr);
    QVLogResetForTesting();
    ZRURLConnection::setTimeoutCap(std::nullopt);
    VelmoraTestEnvironment::TearDown();
}

ZRPostingHost& PostingTestEnvironment::host()
{
    return ZRApplicationPostingHost::shared();
}

void PostingTestEnvironment::useServiceDouble(const QString& serviceName)
{
    QString key = serviceName;
    // Spaces are dropped from the key, so "My Service" is stored under MyServiceServiceDomain.
    key.remove(u' ');
    writeSettings({{key + QStringLiteral("ServiceDomain"), service.domain()}});
}

void PostingTestEnvironment::enableLogging()
{
    writeSettings({{QStringLiteral("QVLoggingEnabled"), true}});
    QVLogResetForTesting();
    velmora::setSystemLogSink(keepLine);
}

QStringList PostingTestEnvironment::loggedLines()
{
    return g_lines;
}

QString PostingTestEnvironment::basic(const QString& credentials)
{
    return QStringLiteral("Basic ") + QString::fromLatin1(credentials.toUtf8().toBase64());
}
