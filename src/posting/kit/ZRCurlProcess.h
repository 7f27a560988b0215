#pragma once

#include "ZRHTTPReply.h"
#include "ZRHTTPRequest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// One request through the system's command-line HTTP client, run as a child process, for
// the services whose requests are handed to "/usr/bin/curl". Everything about the request
// (URL, method, headers, credentials, body) reaches the child on its standard input as a
// config ("-K -"), so no password or token ever stands in its argument list, where any
// user of the computer could read it. The user's own ~/.curlrc is not read.
//
// While the child runs, the Qt event loop keeps running without user input, as it does
// for the libcurl transport. The answer's status code comes back on the child's standard
// error; a child that cannot start, fails or runs past the request's time-out gives a
// reply with an error and no data.
class ZRCurlProcess
{
public:
    static ZRHTTPReply sendSynchronousRequest(const ZRHTTPRequest& request,
                                              int maximumRedirects = 0,
                                              const QString& program = defaultProgram());

    static QString defaultProgram() { return QStringLiteral("/usr/bin/curl"); }
    // The whole argument list: no part of the request is in it.
    static QStringList arguments();
    // The config the child reads on its standard input. Redirects are followed up to
    // maximumRedirects (none when 0); credentials go only to the request's own host.
    static QByteArray configForRequest(const ZRHTTPRequest& request, int maximumRedirects);
    // A value quoted for the config: backslash, quote and line breaks escaped.
    static QByteArray quoted(const QByteArray& value);
};
