#pragma once

#include <QString>

// Where exception reports and feedback go: "https://" + host + a fixed path (plain http
// only to a loopback host, a test's endpoint). The hosts are the user-defaults keys
// below; when a key is absent the build's default applies.
namespace QVReportingEndpoints {

inline const QString ReportHostDefaultsKey = QStringLiteral("QVReportHost");
inline const QString FeedbackHostDefaultsKey = QStringLiteral("QVFeedbackHost");

// Empty when no host is set, or the setting is not a host name with an optional port.
QString reportURL();   // https://<host>/_report.php
QString feedbackURL(); // https://<host>/_feedback.php

} // namespace QVReportingEndpoints
