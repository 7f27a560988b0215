// The modules the program opens on first use: found where the build put them, opened once,
// and a missing module or entry point answered with a reason that names it.
#include "LazyModule.h"
#include "SystemLog.h"

#include <gtest/gtest.h>

namespace {

QStringList g_logged;

class LazyModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_logged.clear();
        velmora::setSystemLogSink([](const QString& line) { g_logged.append(line); });
    }
    void TearDown() override { velmora::setSystemLogSink(nullptr); }
};

TEST_F(LazyModuleTest, ABuiltModuleIsFoundAndItsEntryPointAnswered)
{
    QString error;
    void* entry = velmora::LazyModule::resolve("transport", "velmora_transport_send", &error);
    EXPECT_NE(entry, nullptr) << qPrintable(error);
    EXPECT_EQ(velmora::LazyModule::resolve("transport", "velmora_transport_send", &error), entry);
    EXPECT_TRUE(g_logged.isEmpty());
}

TEST_F(LazyModuleTest, AMissingModuleIsNamedWithTheFoldersLookedIn)
{
    QString error;
    EXPECT_EQ(velmora::LazyModule::resolve("nosuchpart", "entry", &error), nullptr);
    EXPECT_TRUE(error.contains(QLatin1String("libvelmoranosuchpart.so"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QLatin1String("not installed"))) << qPrintable(error);
    for (const QString& folder : velmora::LazyModule::folders())
        EXPECT_TRUE(error.contains(folder)) << qPrintable(error);
    ASSERT_EQ(g_logged.size(), 1);
    EXPECT_TRUE(g_logged.first().contains(QLatin1String("libvelmoranosuchpart.so")));

    // Asked again: the same answer, logged once only.
    QString again;
    EXPECT_EQ(velmora::LazyModule::resolve("nosuchpart", "entry", &again), nullptr);
    EXPECT_EQ(again, error);
    EXPECT_EQ(g_logged.size(), 1);
}

TEST_F(LazyModuleTest, AnEntryPointTheModuleLacksIsNamed)
{
    QString error;
    EXPECT_EQ(velmora::LazyModule::resolve("transport", "velmora_no_such_entry", &error), nullptr);
    EXPECT_TRUE(error.contains(QLatin1String("velmora_no_such_entry"))) << qPrintable(error);
}

} // namespace
