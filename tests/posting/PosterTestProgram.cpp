// The plug-in tests' program: real widgets on Qt's offscreen platform, and for each run a
// session bus with a keyring daemon of its own, so that tests running side by side never
// see each other's items.
#include "TestMain.h"

#include <QApplication>

const TestProgramKind& testProgramKind()
{
    static const TestProgramKind kind{
        TestSession::Home, {}, true, makeTestApplication<QApplication>};
    return kind;
}
