#include "ReportingFixture.h"

#include "QVExceptionHandler.h"
#include "QVExceptionReporter.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QWidget>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct ChildEnd
{
    bool signalled = false;
    int signalNumber = 0;
    int exitCode = -1;
};

// Runs the crash helper (it inherits this test's HOME and XDG folders).
ChildEnd runCrashHelper(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all = {REPORTING_CRASH_HELPER};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ChildEnd end;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return end;
    int status = 0;
    ::waitpid(child, &status, 0);
    end.signalled = WIFSIGNALED(status);
    end.signalNumber = end.signalled ? WTERMSIG(status) : 0;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

QStringList reportFiles()
{
    return QDir(QVExceptionHandler::crashReportFolder())
        .entryList({QStringLiteral("crash-*")}, QDir::Files);
}

QString stackText(QWidget* window)
{
    return window->findChild<QPlainTextEdit*>(QStringLiteral("stackTrace"))->toPlainText();
}

QString exceptionText(QWidget* window)
{
    return window->findChild<QPlainTextEdit*>(QStringLiteral("exceptionText"))->toPlainText();
}

struct CrashCase
{
    const char* label;
    std::vector<std::string> arguments;
    int endingSignal;
    const char* reportedName;
    const char* functionOnStack;
};

void PrintTo(const CrashCase& sample, std::ostream* out)
{
    *out << sample.label;
}

class CrashReportTest : public ReportingFixture, public ::testing::WithParamInterface<CrashCase>
{
};

} // namespace

TEST_P(CrashReportTest, CrashLeavesReportThatTheNextStartOffersOnce)
{
    const CrashCase& crash = GetParam();
    const ChildEnd end = runCrashHelper(crash.arguments);

    // The process still ends the way it would have without the hook.
    ASSERT_TRUE(end.signalled) << "exit code " << end.exitCode;
    EXPECT_EQ(end.signalNumber, crash.endingSignal);
    ASSERT_EQ(reportFiles().size(), 1) << reportFiles().join(QLatin1Char(' ')).toStdString();

    EXPECT_EQ(QVExceptionHandler::offerCrashReports(), 1);
    const QList<QWidget*> windows = reporterWindows();
    ASSERT_EQ(windows.size(), 1);
    const QString problem = exceptionText(windows.first());
    EXPECT_TRUE(problem.startsWith(
        QStringLiteral("Name: %1\nReason: ").arg(QString::fromLatin1(crash.reportedName))))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("crashed = "))) << problem.toStdString();
    const QString stack = stackText(windows.first());
    EXPECT_TRUE(stack.contains(QString::fromLatin1(crash.functionOnStack))) << stack.toStdString();
    EXPECT_TRUE(stack.contains(QStringLiteral("main"))) << stack.toStdString();

    // Offered once: the file is gone, a second start finds nothing.
    EXPECT_TRUE(reportFiles().isEmpty());
    closeReporterWindows();
    EXPECT_EQ(QVExceptionHandler::offerCrashReports(), 0);
    EXPECT_TRUE(reporterWindows().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    FatalSignalsAndUncaughtExceptions, CrashReportTest,
    ::testing::Values(
        CrashCase{
            "RaisedSegv", {"raise", std::to_string(SIGSEGV)}, SIGSEGV, "SIGSEGV", "crashBySignal"},
        CrashCase{
            "RaisedBus", {"raise", std::to_string(SIGBUS)}, SIGBUS, "SIGBUS", "crashBySignal"},
        CrashCase{
            "RaisedFpe", {"raise", std::to_string(SIGFPE)}, SIGFPE, "SIGFPE", "crashBySignal"},
        CrashCase{
            "RaisedIll", {"raise", std::to_string(SIGILL)}, SIGILL, "SIGILL", "crashBySignal"},
        CrashCase{
            "RaisedAbrt", {"raise", std::to_string(SIGABRT)}, SIGABRT, "SIGABRT", "crashBySignal"},
        CrashCase{
            "NullPointerWrite", {"null-write"}, SIGSEGV, "SIGSEGV", "writeThroughNullPointer"},
        // Ends in abort(): one report (the exception's), not a second one for SIGABRT.
        CrashCase{
            "UncaughtException", {"uncaught"}, SIGABRT, "std::runtime_error", "throwInsideHelper"}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return info.param.label; });

TEST_F(ReportingFixture, UncaughtExceptionReportKeepsItsReasonAndThrowSiteButNotTheToken)
{
    const ChildEnd end = runCrashHelper({"uncaught"});
    ASSERT_TRUE(end.signalled);
    const QStringList files = reportFiles();
    ASSERT_EQ(files.size(), 1);
    QFile saved(QVExceptionHandler::crashReportFolder() + QLatin1Char('/') + files.first());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains("hunter2secret"));
    EXPECT_EQ(saved.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    ASSERT_EQ(QVExceptionHandler::offerCrashReports(), 1);
    QWidget* window = reporterWindows().first();
    const QString problem = exceptionText(window);
    EXPECT_TRUE(problem.contains(QStringLiteral("helper gave up"))) << problem.toStdString();
    EXPECT_FALSE(problem.contains(QStringLiteral("hunter2secret"))) << problem.toStdString();
    // The stack starts where the exception was thrown, not in the terminate handler.
    const QString stack = stackText(window);
    EXPECT_TRUE(
        stack.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("throwInsideHelper()")))
        << stack.toStdString();
}

TEST_F(ReportingFixture, UnreadableCrashReportIsRemovedWithoutAWindow)
{
    const QString folder = QVExceptionHandler::crashReportFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QList<QByteArray> contents = {
        "", "VelmoraCrashReport 1\nname 99\nSIGSEGV\n",
        "VelmoraCrashReport 1\nname 7\nSIGSEGV\nreason 3\nbad\nsignal 11\ntime 1\nframes 2\n0x1\n",
        "something else entirely\n"};
    for (qsizetype i = 0; i < contents.size(); ++i) {
        QFile file(folder + QStringLiteral("/crash-1-%1.crash").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents[i]);
    }
    EXPECT_EQ(QVExceptionHandler::offerCrashReports(), 0);
    EXPECT_TRUE(reporterWindows().isEmpty());
    EXPECT_TRUE(reportFiles().isEmpty());
}
