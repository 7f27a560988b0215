// A test program that talks to a real keyring daemon: each run has a session bus, an
// unlocked GNOME Keyring and a home of its own, and no display (a keyring prompt then
// fails at once instead of waiting on a screen nobody looks at).
#include "TestMain.h"

const TestProgramKind& testProgramKind()
{
    static const TestProgramKind kind{{}, {}, true, makeTestApplication<QCoreApplication>};
    return kind;
}
