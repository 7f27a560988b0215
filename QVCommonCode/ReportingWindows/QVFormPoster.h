#pragma once

#include <QByteArray>
#include <QString>

// The answer to a form post: the HTTP status, or 0 and an error text when no answer came
// (refused, unreachable, timed out).
struct QVFormPostResult
{
    long statusCode = 0;
    QString error;

    bool succeeded() const { return statusCode >= 200 && statusCode <= 299; }
};

// Posts a web form (UTF-8, "application/x-www-form-urlencoded") and waits for the answer
// or the time-out. Redirects are not followed: a 3xx is the answer. Only https is
// spoken (plain http to a loopback host only); TLS certificates and host names are
// verified; the usual proxy variables apply. While it waits, windows repaint and timers run, but
// user input waits.
QVFormPostResult QVPostWebForm(const QString& url, const QByteArray& body, int timeoutSeconds);
