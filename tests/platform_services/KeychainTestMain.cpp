// The keychain tests talk to a real GNOME Keyring. Started on their own, they run
// themselves again through run-with-keyring.sh, which gives them a session bus, an
// unlocked keyring and a home of their own.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

bool onlyListsTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("VELMORA_TEST_KEYRING_SESSION") && !onlyListsTests(argc, argv)) {
        char self[4096] = {};
        if (readlink("/proc/self/exe", self, sizeof self - 1) < 0) {
            std::perror("readlink /proc/self/exe");
            return 1;
        }
        std::vector<char*> arguments{const_cast<char*>(VELMORA_RUN_WITH_KEYRING), self};
        for (int i = 1; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execv(VELMORA_RUN_WITH_KEYRING, arguments.data());
        std::perror("cannot start " VELMORA_RUN_WITH_KEYRING);
        return 1;
    }
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
