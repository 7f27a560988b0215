#pragma once

#include "TestSession.h"

#include <QCoreApplication>

#include <memory>

// What a test program runs in. One entry point (TestMain.cpp) serves every Qt test
// program: it starts a private session of the parts the program asks for, makes it this
// process's own, then makes the application object and runs the tests. A program picks
// its kind by linking one of the velmora_test_main_* libraries, or defines
// testProgramKind() itself.
struct TestProgramKind
{
    TestSession::Parts session = TestSession::Home;
    QSize screen = QSize(1024, 768);
    // Runs itself again inside tests/with-test-session without a display, for a keyring
    // daemon of its own on a bus of its own (each test process gets a fresh one).
    bool ownKeyring = false;
    std::unique_ptr<QCoreApplication> (*makeApplication)(int& argc, char** argv) = nullptr;
};

const TestProgramKind& testProgramKind();

// The running test program's session.
TestSession& testSession();

template <class Application>
std::unique_ptr<QCoreApplication> makeTestApplication(int& argc, char** argv)
{
    return std::make_unique<Application>(argc, argv);
}
