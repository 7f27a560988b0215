#pragma once

#include <QString>

namespace velmora {

// The system log sink: one whole line to standard error and to syslog (the journal
// picks it up), prefixed with a time stamp, the process name and its pid.
void systemLog(const QString& message);

// A sink that tests may install instead (nullptr restores the default).
using SystemLogSink = void (*)(const QString& fullLine);
void setSystemLogSink(SystemLogSink sink);

} // namespace velmora
