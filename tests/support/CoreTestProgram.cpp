// A test program with a core application (D-Bus, sockets and timers need one) and a home
// of its own.
#include "TestMain.h"

const TestProgramKind& testProgramKind()
{
    static const TestProgramKind kind{
        TestSession::Home, {}, false, makeTestApplication<QCoreApplication>};
    return kind;
}
