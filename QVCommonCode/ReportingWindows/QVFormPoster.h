#pragma once

#include "ZRHTTPReply.h"

#include <QString>

class ZRURLQuery;

// Posts a web form (UTF-8, "application/x-www-form-urlencoded") through the program's
// HTTP transport and waits for the answer or the time-out. Redirects are not followed:
// a 3xx is the answer. What the user wrote never crosses the network in clear: the
// transport speaks https only (plain http to a loopback host only). While it waits,
// windows repaint and timers run, but user input waits.
ZRHTTPReply QVPostWebForm(const QString& url, const ZRURLQuery& form, int timeoutSeconds);
