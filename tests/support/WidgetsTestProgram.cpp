// A test program whose widgets are real, on Qt's offscreen platform, in a home of its own.
#include "TestMain.h"

#include <QApplication>

const TestProgramKind& testProgramKind()
{
    static const TestProgramKind kind{
        TestSession::Home, {}, false, makeTestApplication<QApplication>};
    return kind;
}
