/*
 * Turns exceptions and fatal signals into problem reports. install() hooks std::terminate and the
 * signals in FatalSignals; both hooks hand a name, a reason and a stack to QVCrashReportWriter and
 * then let the process die. An exception caught in time goes through handleCurrentException() to
 * present() on the application's thread, and the program carries on. At the next start
 * offerCrashReports() reads the saved files and passes them to the same present(), so a delegate
 * has to be set before that call to receive them.
 */
#include "QVExceptionHandler.h"

#include "QVAppNameTextField.h"
#include "QVCrashReportReader.h"
#include "QVCrashReportWriter.h"
#include "QVExceptionReporter.h"
#include "QVReportingAlert.h"
#include "QVThrowSiteRecorder.h"

#include "SystemLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

struct FatalSignal
{
    int number;
    const char* name;
    const char* reason;
};

// An entry's position is also its position in g_previousActions: install() saves and uninstall()
// restores by the same index.
constexpr FatalSignal FatalSignals[] = {{SIGSEGV, "SIGSEGV", "Segmentation fault"},
                                        {SIGBUS, "SIGBUS", "Bus error"},
                                        {SIGFPE, "SIGFPE", "Arithmetic exception"},
                                        {SIGILL, "SIGILL", "Illegal instruction"},
                                        {SIGABRT, "SIGABRT", "Aborted"}};
constexpr int MaximumDepth = 64;

bool g_installed = false;
std::terminate_handler g_previousTerminate = nullptr;
struct sigaction g_previousActions[std::size(FatalSignals)];
// Room for the handler when the crash is a stack overflow.
alignas(16) char g_alternateStack[64 * 1024];

QVExceptionHandler::Delegate& delegate()
{
    static QVExceptionHandler::Delegate handler;
    return handler;
}

const FatalSignal* fatalSignal(int signalNumber)
{
    for (const FatalSignal& signal : FatalSignals) {
        if (signal.number == signalNumber)
            return &signal;
    }
    return nullptr;
}

// Reads the interrupted instruction's address from the registers saved for the handler. Null on
// other processors, where the handler keeps its default first frame.
const void* programCounter(void* context)
{
    const auto* state = static_cast<const ucontext_t*>(context);
    if (!state)
        return nullptr;
#if defined(__x86_64__)
    return reinterpret_cast<const void*>(state->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<const void*>(state->uc_mcontext.pc);
#else
    return nullptr;
#endif
}

void writeToStandardError(const char* text)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

// Only async-signal-safe work: the stack, the prepared report file, then the signal's
// own default action.
void fatalSignalHandler(int signalNumber, siginfo_t* details, void* context)
{
    void* frames[MaximumDepth];
    const int depth = ::backtrace(frames, MaximumDepth);
    // Start at the interrupted instruction, past this handler and the kernel's trampoline.
    // Every other frame is a return address, which is looked up one byte back; the
    // interrupted instruction is stored one byte on, so that it reads the same way.
    int first = depth > 1 ? 1 : depth;
    if (const void* interrupted = programCounter(context)) {
        // With ten frames and the interrupted instruction at index 2, first becomes 2 and the
        // report gets frames 2 to 9, eight in all. Without a match first stays 1, which drops just
        // this handler.
        for (int i = 0; i < depth; ++i) {
            if (frames[i] == interrupted) {
                first = i;
                frames[i] = static_cast<char*>(frames[i]) + 1;
                break;
            }
        }
    }
    // A positive si_code marks a signal raised by the kernel; for one sent by kill() or raise(),
    // si_addr holds no fault address, so none is reported.
    const bool fault = details && details->si_code > 0 && signalNumber != SIGABRT;
    const FatalSignal* signal = fatalSignal(signalNumber);
    const char* name = signal ? signal->name : "signal";
    if (QVCrashReportWriter::write(name, signal ? signal->reason : "Fatal signal", signalNumber,
                                   fault ? details->si_addr : nullptr, frames + first,
                                   depth - first)) {
        writeToStandardError("Velmora crashed (");
        writeToStandardError(name);
        writeToStandardError("); a report was saved and will be offered at the next start.\n");
    }
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signalNumber, &standard, nullptr);
    // Pending until this handler returns, then the default action ends the process.
    ::raise(signalNumber);
}

[[noreturn]] void terminateHandler()
{
    // The first entry writes the report. A later one, for instance when reporting itself ends in
    // terminate, goes straight to abort().
    static std::atomic<bool> entered{false};
    if (!entered.exchange(true)) {
        try {
            QByteArray name = "std::terminate";
            QByteArray reason = "terminate called without an active exception";
            std::vector<void*> frames;
            // terminate() can also run with no exception, as when a joinable std::thread is
            // destroyed; the stack is then taken here, less this function's own frame.
            if (std::current_exception()) {
                const QVExceptionInfo info = QVExceptionInfo::fromCurrentException();
                name = info.name.toUtf8();
                reason = info.reason.toUtf8();
                frames = info.callStackReturnAddresses;
            } else {
                void* here[MaximumDepth];
                const int depth = ::backtrace(here, MaximumDepth);
                frames.assign(here + (depth > 1 ? 1 : 0), here + depth);
            }
            std::fprintf(stderr, "Velmora was ended by an uncaught exception (%s: %s).\n",
                         name.constData(), reason.constData());
            if (QVCrashReportWriter::write(name.constData(), reason.constData(), 0, nullptr,
                                           frames.data(), static_cast<int>(frames.size())))
                std::fprintf(stderr, "A report was saved and will be offered at the next start.\n");
        } catch (...) {
        }
    }
    // abort() raises SIGABRT, which fatalSignalHandler takes while installed; it restores the
    // default action, so the process still ends by SIGABRT.
    std::abort();
}

void present(QVExceptionInfo info)
{
    // Names already present are kept, since addresses can be resolved only in the process they
    // were taken in.
    if (info.callStackSymbols.isEmpty())
        info.symbolicate();
    if (const QVExceptionHandler::Delegate& handler = delegate())
        handler(info);
    else
        QVExceptionReporter::reporterWithException(info);
}

} // namespace

void QVExceptionHandler::install()
{
    // A second run would save this class's own hooks as the previous ones, and uninstall() could
    // no longer bring back the earlier handlers.
    if (g_installed)
        return;
    g_installed = true;
    QVThrowSiteRecorder::setRecording(true);
    if (!QVCrashReportWriter::prepare(crashReportFolder()))
        velmora::systemLog(QStringLiteral("Crash reports cannot be saved in ") +
                           crashReportFolder());
    // backtrace() loads the unwinder on its first call; do that now, not in a handler.
    void* frame[1];
    ::backtrace(frame, 1);

    g_previousTerminate = std::set_terminate(terminateHandler);

    stack_t alternate = {};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = fatalSignalHandler;
    // SA_SIGINFO passes the details and context the handler reads, SA_ONSTACK runs it on the stack
    // registered above, and SA_RESETHAND restores the default action on entry.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i)
        ::sigaction(FatalSignals[i].number, &action, &g_previousActions[i]);
}

void QVExceptionHandler::uninstall()
{
    // Without an install() nothing has been saved, and restoring the zeroed actions would reset
    // the signals to their defaults.
    if (!g_installed)
        return;
    g_installed = false;
    QVThrowSiteRecorder::setRecording(false);
    std::set_terminate(g_previousTerminate);
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i)
        ::sigaction(FatalSignals[i].number, &g_previousActions[i], nullptr);
}

bool QVExceptionHandler::isInstalled()
{
    return g_installed;
}

bool QVExceptionHandler::handleCurrentException() noexcept
{
    // The function is noexcept: a failure while reporting has to be stopped here, or it would end
    // the program through std::terminate.
    try {
        QVExceptionInfo info = QVExceptionInfo::fromCurrentException();
        // An empty name is how fromCurrentException() says that no exception is being handled.
        if (info.name.isEmpty() || info.isIgnored())
            return false;
        QCoreApplication* application = QCoreApplication::instance();
        if (!application) {
            velmora::systemLog(QStringLiteral("Unreported exception: ") + info.reportText());
            return false;
        }
        if (QThread::currentThread() == application->thread()) {
            present(std::move(info));
        } else {
            // Names are resolved before the copy is queued, so present() finds them ready. The
            // caller gets true before the main thread has shown anything.
            info.symbolicate();
            QMetaObject::invokeMethod(
                application, [info] { present(info); }, Qt::QueuedConnection);
        }
        return true;
    } catch (...) {
        velmora::systemLog(QStringLiteral("An exception could not be reported."));
        return false;
    }
}

void QVExceptionHandler::setDelegate(Delegate handler)
{
    delegate() = std::move(handler);
}

int QVExceptionHandler::offerCrashReports()
{
    const QString folder = crashReportFolder();
    QVCrashReportReader::removeLeftovers(folder);
    int offered = 0;
    QStringList unreadable;
    for (const QString& path : QVCrashReportReader::pendingReports(folder)) {
        // Out of the pending reports before it is parsed or shown: a report that makes
        // the reader or the reporter fail is not met again at the next start.
        const std::optional<QByteArray> text = QVCrashReportReader::setAsideAndRead(path);
        const std::optional<QVExceptionInfo> report =
            text ? QVCrashReportReader::parse(*text) : std::nullopt;
        const QString aside = QVCrashReportReader::asideName(path);
        if (!report) {
            // The file has its aside name if the move worked, else it is still at its old path;
            // the log and the alert name the one that exists.
            const QString kept = QFile::exists(aside) ? aside : path;
            velmora::systemLog(QStringLiteral("A crash report could not be read; it is kept as ") +
                               kept);
            unreadable.append(kept);
            continue;
        }
        // The report is in memory by now, so the file goes even when the report is ignored; an
        // ignored one is not counted.
        QFile::remove(aside);
        if (report->isIgnored())
            continue;
        present(*report);
        ++offered;
    }
    if (!unreadable.isEmpty())
        QVRunReportingAlert(
            "A crash report could not be read.",
            QVAppNameTextField::withAppName(
                QCoreApplication::translate("Localizable",
                                            "%AppName% kept it aside, unread, as %1. Nothing "
                                            "else is affected."))
                .arg(unreadable.join(QStringLiteral(", "))));
    return offered;
}

QString QVExceptionHandler::crashReportFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset, empty or relative value falls back to the home folder, so the reports never depend
    // on the current directory.
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Velmora/CrashReports");
}
