#include "ZRCurlProcess.h"

#include "ZRChildProcess.h"
#include "ZRHTTPAddress.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QUrl>

#include <cmath>

namespace {

QByteArray line(const char* option, const QByteArray& value)
{
    return QByteArray(option) + " = " + ZRCurlProcess::quoted(value) + '\n';
}

int timeoutSeconds(const ZRHTTPRequest& request)
{
    const double seconds = request.timeoutInterval() > 0 ? request.timeoutInterval()
                                                         : ZRHTTPRequest::DefaultTimeoutInterval;
    return std::max(1, int(std::ceil(seconds)));
}

} // namespace

QStringList ZRCurlProcess::arguments()
{
    // -q first: the user's ~/.curlrc must not change the request.
    return {QStringLiteral("-q"), QStringLiteral("--config"), QStringLiteral("-")};
}

QByteArray ZRCurlProcess::quoted(const QByteArray& value)
{
    QByteArray text = "\"";
    for (const char c : value) {
        switch (c) {
        case '\\':
            text += "\\\\";
            break;
        case '"':
            text += "\\\"";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\0':
            break; // a config line cannot carry it
        default:
            text += c;
        }
    }
    return text + '"';
}

QByteArray ZRCurlProcess::configForRequest(const ZRHTTPRequest& request, int maximumRedirects)
{
    const bool secure = request.url().startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    QByteArray config;
    config += line("url", request.url().toUtf8());
    config += "globoff\nsilent\n"; // brackets in a URL are not patterns; no progress meter
    config += line("proto", "=http,https");
    // A redirect never leaves https for http.
    config += line("proto-redir", secure ? "=https" : "=http,https");
    if (maximumRedirects > 0) {
        // Without location-trusted, credentials are never sent to another host.
        config += "location\n";
        config += line("max-redirs", QByteArray::number(maximumRedirects));
    }
    const QByteArray seconds = QByteArray::number(timeoutSeconds(request));
    config += line("connect-timeout", seconds);
    config += line("max-time", seconds);

    const QByteArray method = request.HTTPMethod().toLatin1().toUpper();
    const QByteArray body = request.HTTPBody();
    if (method == "HEAD") {
        config += "head\n";
    } else if (method != "GET" || !body.isEmpty()) {
        config += line("data-raw", body); // sent as is, never read from a file
        if (method != "POST")
            config += line("request", method);
    }
    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        // "Name;" sends a header with an empty value.
        config += line("header", value.isEmpty() ? (name + u';').toUtf8()
                                                 : (name + QStringLiteral(": ") + value).toUtf8());
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    config += line("header", "Expect:");
    // The status code alone on standard error; the body alone on standard output.
    config += line("write-out", "%{stderr}%{http_code}");
    return config;
}

ZRHTTPReply ZRCurlProcess::sendSynchronousRequest(const ZRHTTPRequest& request,
                                                  int maximumRedirects, const QString& program)
{
    ZRHTTPReply reply;
    // The same rule as the application's transport: https, or plain http to loopback.
    if (!ZRHTTPAddress::isSecureOrLoopbackURL(QUrl(request.url(), QUrl::StrictMode))) {
        reply.error = QStringLiteral("unsupported URL");
        return reply;
    }

    QProcess child;
    child.setProgram(program);
    child.setArguments(arguments());
    child.start(QIODevice::ReadWrite);
    if (!child.waitForStarted()) {
        reply.error = QStringLiteral("could not start %1: %2").arg(program, child.errorString());
        return reply;
    }
    child.write(configForRequest(request, maximumRedirects));
    child.closeWriteChannel();

    // curl ends itself at max-time; the deadline only guards against a child that hangs.
    const QDeadlineTimer deadline(std::chrono::seconds(timeoutSeconds(request) + 10));
    if (!ZRChildProcess::waitForFinished(child, deadline)) {
        child.kill();
        child.waitForFinished();
        reply.error = QStringLiteral("%1 did not finish in time").arg(program);
        return reply;
    }

    const QByteArray output = child.readAllStandardOutput();
    const int status = child.readAllStandardError().trimmed().toInt();
    if (status > 0)
        reply.response = ZRHTTPResponse(status);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        reply.error =
            QStringLiteral("%1 failed with exit code %2").arg(program).arg(child.exitCode());
        return reply;
    }
    reply.data = output;
    return reply;
}
