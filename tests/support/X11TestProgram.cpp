// A test program on an X display of its own (key grabs and key presses are real), with a
// session bus of its own (so that Qt starts none) and a home of its own.
#include "TestMain.h"

#include <QGuiApplication>

const TestProgramKind& testProgramKind()
{
    static const TestProgramKind kind{TestSession::Home | TestSession::Display | TestSession::Bus,
                                      QSize(640, 480), false, makeTestApplication<QGuiApplication>};
    return kind;
}
