#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Setup views and review windows are real widgets; no display is needed for them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
