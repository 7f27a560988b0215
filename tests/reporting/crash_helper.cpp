// Installs the exception hook the way the application does at start-up, then ends the
// way its argument says: "raise <signal number>", "null-write" or "uncaught"; or, with
// "offer", offers the reports an earlier run left, as the next start does, and ends
// with 0.
#include "FixedAnswerAuthorizer.h"
#include "InMemoryKeychain.h"
#include "PlatformServices.h"
#include "QVExceptionHandler.h"
#include "RecordingAlertService.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/resource.h>

namespace {

[[gnu::noinline]] void crashBySignal(int signalNumber)
{
    std::raise(signalNumber);
    std::_Exit(4); // not reached; keeps this frame on the stack (no tail call)
}

[[gnu::noinline]] void writeThroughNullPointer(int* target)
{
    *static_cast<volatile int*>(target) = 42;
}

[[gnu::noinline]] void throwInsideHelper()
{
    throw std::runtime_error("helper gave up; token=hunter2secret");
}

} // namespace

int main(int argc, char** argv)
{
    // A crash here is on purpose: no core file.
    const struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    QVExceptionHandler::install();
    if (argc == 3 && std::strcmp(argv[1], "raise") == 0)
        crashBySignal(std::atoi(argv[2]));
    else if (argc == 2 && std::strcmp(argv[1], "null-write") == 0)
        // An address the compiler cannot see is null, so the write really faults.
        writeThroughNullPointer(reinterpret_cast<int*>(std::strtoull(argv[1] + 10, nullptr, 10)));
    else if (argc == 2 && std::strcmp(argv[1], "uncaught") == 0)
        throwInsideHelper();
    else if (argc == 2 && std::strcmp(argv[1], "offer") == 0) {
        // What the program tells the user (an unreadable report) is answered, not shown.
        velmora::InMemoryKeychain keychain;
        velmora::FixedAnswerAuthorizer authorizer;
        RecordingAlertService alerts;
        const velmora::PlatformServices services(keychain, authorizer, alerts);
        QVExceptionHandler::setDelegate([](const QVExceptionInfo&) {});
        QVExceptionHandler::offerCrashReports();
        return 0;
    }
    return 3; // not crashed
}
