/*
 * Runs handOver() with small scripts written by RecordingProgram and reads back what each script
 * noted about its call. Every test gets a scratch runtime folder in which the handed file appears
 * for the length of the call. That folder has to be empty again after a success, a failure or a
 * time-out. The result says whether the program succeeded and, if not, carries a text with the
 * reason.
 */
#include "PostingTestEnvironment.h"
#include "RecordingProgram.h"

#include "ZRCommandHandOver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

// Handing a file to a program the user configured: a real program (a small script) gets
// the file's path as its one argument; the file's private folder is gone afterwards.
class CommandHandOverTest : public PostingTestEnvironment
{
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown(), so the scratch folder exists only while
        // the base's environment stands.
        PostingTestEnvironment::SetUp();
        runtime = std::make_unique<ScratchRuntimeFolder>(home.filePath(QStringLiteral("runtime")));
    }
    void TearDown() override
    {
        runtime.reset();
        PostingTestEnvironment::TearDown();
    }

    std::unique_ptr<ScratchRuntimeFolder> runtime;
    // The initialiser uses home, which works because members of the base class are constructed
    // before those of this one.
    RecordingProgram program{home.filePath(QStringLiteral("seen"))};
};

TEST_F(CommandHandOverTest, TheProgramGetsThePrivateFileAsItsOneArgumentWithInMemoryKeychain)
{
    // A path with spaces, quotes and shell words reaches the program as it is.
    const QString path = program.write(
        home.filePath(QStringLiteral("it's \"my\" tools/import $HOME;x.sh")), "exit 0");
    // Passed through a shell, $HOME would be expanded, the semicolon would end the command and the
    // spaces would split the path.
    const ZRCommandHandOver::Result result =
        ZRCommandHandOver::handOver(path, QStringLiteral("Export.bex"), "<plist/>\n");
    EXPECT_TRUE(result.succeeded) << result.failure.toStdString();
    EXPECT_EQ(program.seen("count"), "1");
    EXPECT_EQ(program.seen("contents"), "<plist/>\n");
    // Full access for the owner and none for the group or others.
    EXPECT_EQ(program.seen("mode"), "700\n");
    // The script noted this path while it ran. It has to be read from there, since the file itself
    // is gone once handOver() returns.
    const QString file = QString::fromLocal8Bit(program.seen("path"));
    EXPECT_TRUE(file.startsWith(runtime->path() + QStringLiteral("/velmora-handover-")))
        << file.toStdString();
    // The name given to handOver() is kept, so the program sees the expected file name and
    // extension.
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Export.bex")));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(runtime->entries().isEmpty());
}

TEST_F(CommandHandOverTest, FailuresAreReportedAndLeaveNoFileWithInMemoryKeychain)
{
    // Writes one line to standard error and exits with 3; the failure text is expected to join
    // both.
    const QString failing = program.write(home.filePath(QStringLiteral("bin/failing")),
                                          "echo 'no such project' >&2; exit 3");
    // With exec, sleep takes the place of the shell, so there is no child of the script that could
    // live on after it is stopped.
    const QString hanging =
        program.write(home.filePath(QStringLiteral("bin/hanging")), "exec sleep 30");
    // A file created this way has no execute permission, so it exists but cannot be started.
    QFile plain(home.filePath(QStringLiteral("bin/not-executable")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case
    {
        const char* what;
        QString program;
        // In milliseconds: the 300 of the hanging case is reported as 0.3 seconds.
        int timeout;
        QString failure;
    };
    const Case cases[] = {
        {"exit status", failing, 10000, QStringLiteral("exited with status 3: no such project")},
        {"time-out", hanging, 300, QStringLiteral("did not finish within 0.3 seconds")},
        {"not executable", plain.fileName(), 10000, QStringLiteral("no program")},
        {"missing", home.filePath(QStringLiteral("bin/missing")), 10000,
         QStringLiteral("no program")},
        {"not on PATH", QStringLiteral("velmora-no-such-importer"), 10000,
         QStringLiteral("no program")},
        {"empty", QString(), 10000, QStringLiteral("no program")},
    };
    for (const Case& c : cases) {
        const ZRCommandHandOver::Result result =
            ZRCommandHandOver::handOver(c.program, QStringLiteral("Export.bex"), "x", c.timeout);
        EXPECT_FALSE(result.succeeded) << c.what;
        // Only the telling part is compared, as the failure text may have more around it.
        EXPECT_TRUE(result.failure.contains(c.failure))
            << c.what << ": " << result.failure.toStdString();
        EXPECT_TRUE(runtime->entries().isEmpty()) << c.what;
    }
}

TEST_F(CommandHandOverTest, AProgramIsFoundOnThePathByItsNameWithInMemoryKeychain)
{
    const QString bin = home.filePath(QStringLiteral("bin"));
    program.write(bin + QStringLiteral("/velmora-test-importer"), "exit 0");
    const QByteArray previousPath = qgetenv("PATH");
    // The folder goes in front of the old value, which stays so that the script still finds the
    // usual tools.
    qputenv("PATH", QFile::encodeName(bin) + ':' + previousPath);
    const ZRCommandHandOver::Result result = ZRCommandHandOver::handOver(
        QStringLiteral("velmora-test-importer"), QStringLiteral("Export.bex"), "x");
    // Put back before the checks, so that the changed PATH does not reach later tests.
    qputenv("PATH", previousPath);
    EXPECT_TRUE(result.succeeded) << result.failure.toStdString();
    EXPECT_EQ(program.seen("count"), "1");
}
