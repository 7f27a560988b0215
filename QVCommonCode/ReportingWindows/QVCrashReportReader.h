#pragma once

#include "QVExceptionInfo.h"

#include <QString>
#include <QStringList>

#include <optional>

// Reads the crash reports an earlier run left behind (see QVCrashReportWriter).
class QVCrashReportReader
{
public:
    // The complete reports in the folder, oldest first.
    static QStringList pendingReports(const QString& folder);

    // The report as an exception: the signal's or exception's name and reason, further
    // information (signal, fault address, time of the crash) and the stack as function
    // names, found through the memory map saved with it. Nothing for a file that is
    // not a crash report.
    static std::optional<QVExceptionInfo> read(const QString& path);

    // Removes reports that a dying process could not finish.
    static void removeLeftovers(const QString& folder);
};
