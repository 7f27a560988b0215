#pragma once

#include "QVExceptionInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the crash reports an earlier run left behind (see QVCrashReportWriter).
class QVCrashReportReader
{
public:
    // The complete reports in the folder, oldest first.
    static QStringList pendingReports(const QString& folder);

    // Moves the report out of the pending ones (to asideName(path)) before anything reads
    // it, then answers its bytes: a report that makes its reader fail is never met again
    // at the next start. Nothing when it cannot be moved (it is left unread) or read, or
    // when it is larger than any report the writer makes.
    static std::optional<QByteArray> setAsideAndRead(const QString& path);
    // Where a report is kept once it was taken from the pending ones: the caller removes
    // it once it was read, and keeps it when it could not be.
    static QString asideName(const QString& path);

    // The report as an exception: the signal's or exception's name and reason, further
    // information (signal, fault address, time of the crash) and the stack as function
    // names, found through the memory map saved with it. Nothing for a text that is
    // not a crash report.
    static std::optional<QVExceptionInfo> parse(const QByteArray& text);

    // Removes reports that a dying process could not finish.
    static void removeLeftovers(const QString& folder);

    // Far above a report's real size (the frames and the process's memory map).
    static constexpr qsizetype MaximumReportSize = 16 * 1024 * 1024;
};
