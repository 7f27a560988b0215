// A test program for the controller and the windows: the application object of the
// program itself, its widgets on Qt's offscreen platform, in a home of its own.
#include "TestMain.h"

#include "QVVelmoraApplication.h"

const TestProgramKind& testProgramKind()
{
    static const TestProgramKind kind{
        TestSession::Home, {}, false, makeTestApplication<QVVelmoraApplication>};
    return kind;
}
