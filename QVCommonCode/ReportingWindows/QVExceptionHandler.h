#pragma once

#include "QVExceptionInfo.h"

#include <QString>

#include <functional>

// The exception hook. Three roads lead to the reporter:
// - an exception that escapes an event handler: the application's notify() delivers
//   each event through deliverEvent(), which shows a reporter and carries on;
// - std::terminate (an exception nobody catches) and the fatal signals SIGSEGV, SIGBUS,
//   SIGFPE, SIGILL and SIGABRT: the process cannot go on, so a crash report is written
//   to a file and the process ends as it would have; the next start offers it
//   (offerCrashReports()).
// Exceptions named "RSSDownloadFailed", "RSSParseFailed" or "NSAccessibilityException"
// are never reported.
class QVExceptionHandler
{
public:
    // At start-up, once: records the stack of every throw from now on, prepares the
    // crash report file and takes over std::terminate and the fatal signals.
    static void install();
    // Gives std::terminate and the signals back to their earlier handlers.
    static void uninstall();
    static bool isInstalled();

    // For QApplication::notify: runs the delivery and answers its result; an exception
    // that escapes it is reported, and the event counts as not handled.
    template <typename Delivery> static bool deliverEvent(Delivery&& delivery) noexcept
    {
        try {
            return delivery();
        } catch (...) {
            handleCurrentException();
            return false;
        }
    }

    // Inside a catch block: reports the exception being handled (on the main thread,
    // later, when caught on another thread). False for an ignored exception or when
    // there is none.
    static bool handleCurrentException() noexcept;

    // Who is told of each exception to report: the application controller, if it wants
    // to. Without a delegate, QVExceptionReporter::reporterWithException shows it.
    using Delegate = std::function<void(const QVExceptionInfo&)>;
    static void setDelegate(Delegate delegate);

    // At start-up: a reporter for every crash report left by an earlier run. Each file
    // leaves the pending reports before it is read and is removed once read; one that
    // cannot be read is kept aside and the user is told. Answers how many were offered.
    static int offerCrashReports();

    // "$XDG_STATE_HOME/Velmora/CrashReports" (XDG_STATE_HOME defaults to ~/.local/state).
    static QString crashReportFolder();
};
