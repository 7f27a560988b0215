#include "ReportingFixture.h"

#include "QVExceptionHandler.h"
#include "QVExceptionReporter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
    // Labelled fields a user reads; the time of the crash in words, not as a stamp.
    const QString problem = problemDetails(windows.first());
    EXPECT_TRUE(problem.contains(
        QStringLiteral("\nType: %1\nWhen: ").arg(QString::fromLatin1(crash.reportedName))))
        << problem.toStdString();
    const QString when = problem.section(QStringLiteral("When: "), 1).section(u'\n', 0, 0);
    EXPECT_TRUE(when.contains(QString::number(QDate::currentDate().year()))) << when.toStdString();
    EXPECT_FALSE(when.contains(QRegularExpression(QStringLiteral("\\dT\\d"))))
        << when.toStdString();
    const QString stack = viewText(windows.first(), "stackTrace");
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
    const QString problem = problemDetails(window);
    EXPECT_TRUE(problem.contains(QStringLiteral("helper gave up"))) << problem.toStdString();
    EXPECT_FALSE(problem.contains(QStringLiteral("hunter2secret"))) << problem.toStdString();
    // The stack starts where the exception was thrown, not in the terminate handler.
    const QString stack = viewText(window, "stackTrace");
    EXPECT_TRUE(
        stack.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("throwInsideHelper()")))
        << stack.toStdString();
}

namespace {

// A report as the writer makes it, with the parts a case replaces.
QByteArray craftedReport(const QByteArray& nameLength = "7", const QByteArray& reasonLength = "18",
                         const QByteArray& time = "1700000000", const QByteArray& frames = "1")
{
    return "VelmoraCrashReport 1\nname " + nameLength + "\nSIGSEGV\nreason " + reasonLength +
           "\nSegmentation fault\nsignal 11\naddress 0x0\ntime " + time + "\nframes " + frames +
           "\n0x1\nmaps\n";
}

struct CraftedReport
{
    const char* label;
    QByteArray contents;
};

void PrintTo(const CraftedReport& sample, std::ostream* out)
{
    *out << sample.label;
}

class UnreadableCrashReport : public ReportingFixture,
                              public ::testing::WithParamInterface<CraftedReport>
{
};

void writeReport(const QString& name, const QByteArray& contents)
{
    const QString folder = QVExceptionHandler::crashReportFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(contents), contents.size());
}

} // namespace

TEST_P(UnreadableCrashReport, IsSetAsideUnreadAndTheUserIsToldOnce)
{
    writeReport(QStringLiteral("crash-1-1.crash"), GetParam().contents);

    EXPECT_EQ(QVExceptionHandler::offerCrashReports(), 0);
    EXPECT_TRUE(reporterWindows().isEmpty());
    EXPECT_EQ(reportFiles(), QStringList{QStringLiteral("crash-1-1.crash.unreadable")});
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, QStringLiteral("A crash report could not be read."));
    EXPECT_TRUE(
        alerts.shown[0].informativeText.contains(QStringLiteral("crash-1-1.crash.unreadable")))
        << alerts.shown[0].informativeText.toStdString();

    // The next start finds nothing to offer and says nothing.
    EXPECT_EQ(QVExceptionHandler::offerCrashReports(), 0);
    EXPECT_EQ(alerts.shown.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    CraftedFiles, UnreadableCrashReport,
    ::testing::Values(
        CraftedReport{"Empty", ""}, CraftedReport{"SomethingElse", "something else entirely\n"},
        CraftedReport{"NameLongerThanTheFile", craftedReport("99").left(40)},
        CraftedReport{"NameLengthIsTheLargestNumber", craftedReport("9223372036854775807")},
        CraftedReport{"ReasonLengthReachesPastTheLargestIndex",
                      craftedReport("7", "9223372036854775790")},
        CraftedReport{"LengthBeyondTheLargestNumber", craftedReport("9223372036854775808")},
        CraftedReport{"NegativeLength", craftedReport("-1")},
        CraftedReport{"LengthWithoutItsLineBreak", craftedReport("6")},
        CraftedReport{"FewerFramesThanCounted", craftedReport("7", "18", "1", "2")},
        CraftedReport{"FrameCountIsTheLargestNumber",
                      craftedReport("7", "18", "1", "18446744073709551615")},
        CraftedReport{"LargerThanAnyReport", craftedReport() + QByteArray(17 * 1024 * 1024, 'm')}),
    [](const ::testing::TestParamInfo<CraftedReport>& info) { return info.param.label; });

TEST_F(ReportingFixture, AReportWithATimeNoClockShowsIsOfferedWithoutIt)
{
    writeReport(QStringLiteral("crash-1-2.crash"), craftedReport("7", "18", "9223372036854775807"));
    ASSERT_EQ(QVExceptionHandler::offerCrashReports(), 1);
    const QString problem = problemDetails(reporterWindows().first());
    EXPECT_TRUE(
        problem.startsWith(QStringLiteral("What happened: Segmentation fault\nType: SIGSEGV\n")))
        << problem.toStdString();
    EXPECT_FALSE(problem.contains(QStringLiteral("When:"))) << problem.toStdString();
    EXPECT_TRUE(reportFiles().isEmpty());
}

// The next start as the program makes it: a fresh process installs the hook and offers
// what it finds. A crafted report must not end it, neither then nor at the start after.
TEST_F(ReportingFixture, ACraftedReportDoesNotEndTheNextStartsOfTheProgram)
{
    writeReport(QStringLiteral("crash-1-3.crash"), craftedReport("9223372036854775807"));
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const ChildEnd end = runCrashHelper({"offer"});
        EXPECT_FALSE(end.signalled) << "ended by signal " << end.signalNumber;
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(reportFiles(), QStringList{QStringLiteral("crash-1-3.crash.unreadable")});
    }
}
