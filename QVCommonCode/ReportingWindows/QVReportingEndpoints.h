#pragma once

#include <QString>

// Where exception reports and feedback go: "http://" + host + a fixed path. The hosts are
// the user-defaults keys below; when a key is absent the build's default applies.
namespace QVReportingEndpoints {

inline const QString ReportHostDefaultsKey = QStringLiteral("QVReportHost");
inline const QString FeedbackHostDefaultsKey = QStringLiteral("QVFeedbackHost");

// Empty when no host is set.
QString reportURL();   // http://<host>/_report.php
QString feedbackURL(); // http://<host>/_feedback.php

} // namespace QVReportingEndpoints
