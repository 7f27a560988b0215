// The test program's entry for the idle and motion tests: a core application (D-Bus
// and socket notifiers need one) and a home of their own.
#include "TestSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestSession session;
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
