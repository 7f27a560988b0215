#pragma once

#include <QString>

// Writes the report of a crash (a fatal signal or an uncaught exception) to a file that
// the next start offers to send. Writing is async-signal-safe: open, write, rename and
// close on paths made beforehand, the frames as raw addresses and the process's memory
// map beside them, so that the next start can name the functions.
class QVCrashReportWriter
{
public:
    // Chooses the file names in this folder (created if need be, private to the user).
    // Not signal-safe; call once at start-up. False when the folder cannot be made.
    static bool prepare(const QString& folder);
    static bool isPrepared();

    // Async-signal-safe. name and reason are UTF-8 texts; signalNumber is 0 for an
    // uncaught exception; faultAddress is written for a fault signal. Only the first call
    // in a process writes; false when that has happened already or the write failed.
    static bool write(const char* name, const char* reason, int signalNumber,
                      const void* faultAddress, void* const* frames, int depth);

    // The file a report of this process goes to (after it is complete).
    static QString reportPath();

    static constexpr const char* FileSuffix = ".crash";
};
