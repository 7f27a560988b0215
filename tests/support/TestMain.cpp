#include "TestMain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

TestSession* runningSession = nullptr;

// Runs this program again through tests/with-test-session, which starts the keyring, with
// the arguments it was given (the test filter among them).
int runAgainWithKeyring(const std::vector<char*>& given)
{
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) < 0) {
        std::perror("readlink /proc/self/exe");
        return 1;
    }
    setenv("VELMORA_TEST_OWN_KEYRING", "1", 1);
    std::vector<char*> arguments{const_cast<char*>(VELMORA_WITH_TEST_SESSION),
                                 const_cast<char*>("--no-display"), self};
    arguments.insert(arguments.end(), given.begin() + 1, given.end());
    arguments.push_back(nullptr);
    execv(VELMORA_WITH_TEST_SESSION, arguments.data());
    std::perror("cannot start " VELMORA_WITH_TEST_SESSION);
    return 1;
}

} // namespace

TestSession& testSession()
{
    return *runningSession;
}

int main(int argc, char** argv)
{
    const TestProgramKind& kind = testProgramKind();
    const std::vector<char*> given(argv, argv + argc); // before the test flags are taken out
    testing::InitGoogleTest(&argc, argv);
    const bool listing = GTEST_FLAG_GET(list_tests);
    if (kind.ownKeyring && !listing && !qEnvironmentVariableIsSet("VELMORA_TEST_OWN_KEYRING"))
        return runAgainWithKeyring(given);

    // Listing the tests needs no session.
    TestSession session(listing ? TestSession::Parts() : kind.session, kind.screen);
    runningSession = &session;
    if (!session.start()) {
        std::fprintf(stderr, "cannot start the test session: %s\n", qPrintable(session.why()));
        return 1;
    }
    session.makeCurrent();
    // Widgets are real, on Qt's offscreen platform unless the session has a display or the
    // caller asked for another platform.
    if (listing ||
        (!(kind.session & TestSession::Display) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> application = kind.makeApplication(argc, argv);
    return RUN_ALL_TESTS();
}
