#pragma once

#include <QString>

// The reporting windows' alerts: a message, an "OK" button and an informative text, each
// looked up in the "Localizable" table with the English text as its key.
void QVRunReportingAlert(const char* message, const char* informativeText);
// The same with an informative text that is not a fixed, translatable one.
void QVRunReportingAlert(const char* message, const QString& informativeText);
