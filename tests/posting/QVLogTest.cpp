#include "PostingTestEnvironment.h"

#include "QVLog.h"
#include "SystemLog.h"

#include <QRegularExpression>

#include <unistd.h>

class QVLogTest : public PostingTestEnvironment
{
};

TEST_F(QVLogTest, WritesNothingWhileTheSettingIsAbsentOrOff)
{
    velmora::setSystemLogSink([](const QString&) { FAIL() << "nothing may be written"; });
    QVLog("Posted to URL %@, status code %i", QStringLiteral("http://x"), 200);
    EXPECT_FALSE(QVShouldLog());

    writeSettings({{QStringLiteral("QVLoggingEnabled"), false}});
    QVLogResetForTesting();
    QVLog("%@ %i", QStringLiteral("error"), 0);
    EXPECT_FALSE(QVShouldLog());
}

TEST_F(QVLogTest, WritesWholeLinesWithTimeStampProcessNameAndPid)
{
    enableLogging();
    // The full line as the system log would get it: the sink replaces only where it goes.
    static QString fullLine;
    velmora::setSystemLogSink([](const QString& line) { fullLine = line; });
    QVLog("Posted to URL %@, status code %i, received %@", QStringLiteral("http://a/b"), 201,
          QStringLiteral("two\nlines"));
    EXPECT_TRUE(fullLine.endsWith(
        QStringLiteral("Posted to URL http://a/b, status code 201, received two lines")))
        << fullLine.toStdString();
    EXPECT_TRUE(fullLine.contains(QStringLiteral("[%1]").arg(::getpid())));
    EXPECT_TRUE(fullLine.contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d "))));
}

TEST_F(QVLogTest, KeepsTheSettingReadAtFirstUseUntilTheNextLaunch)
{
    EXPECT_FALSE(QVShouldLog()); // read once: absent
    writeSettings({{QStringLiteral("QVLoggingEnabled"), true}});
    EXPECT_FALSE(QVShouldLog());

    QVLogResetForTesting(); // a new launch
    EXPECT_TRUE(QVShouldLog());
    writeSettings({{QStringLiteral("QVLoggingEnabled"), false}});
    EXPECT_TRUE(QVShouldLog());
}

TEST_F(QVLogTest, FormatsPlaceholdersLikeThePlatformFormat)
{
    const QVariantMap setup{{QStringLiteral("type"), QStringLiteral("Harvest")},
                            {QStringLiteral("title"), QStringLiteral("Work %@")}};
    struct Case
    {
        const char* format;
        QVariantList arguments;
        QString expected;
    };
    const Case cases[] = {
        {"%@ %i", {QStringLiteral("timed out"), 0}, QStringLiteral("timed out 0")},
        {"%i%% of %u", {42, 7u}, QStringLiteral("42% of 7")},
        {"%02i:%02i", {5, 7}, QStringLiteral("05:07")},
        {"%f h", {1.5}, QStringLiteral("1.500000 h")},
        {"%.2f|%5s|%-3d|", {2.0 / 3.0, QStringLiteral("ab"), 4}, QStringLiteral("0.67|   ab|4  |")},
        {"%lld %lu %x", {qint64(-3), quint64(9), 255}, QStringLiteral("-3 9 ff")},
        {"none: %@", {QVariant()}, QStringLiteral("none: (null)")},
        {"missing %@ and %i", {QStringLiteral("one")}, QStringLiteral("missing one and ")},
        {"setup %@",
         {setup},
         QStringLiteral("setup {\n    title = \"Work %@\";\n    type = Harvest;\n}")},
        {"list %@",
         {QStringList{QStringLiteral("a b"), QStringLiteral("c")}},
         QStringLiteral("list (\n    \"a b\",\n    c\n)")},
        {"trailing %", {}, QStringLiteral("trailing ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVLogFormat(c.format, c.arguments), c.expected) << c.format;
}

TEST_F(QVLogTest, MasksConcealedSecretsInEveryLine)
{
    enableLogging();
    QVLogConceal(QStringLiteral("s3cret-pa55"));
    QVLogConceal(QStringLiteral("abc")); // too short to mask without masking words
    QVLog("user ann password %@ in %@", QStringLiteral("s3cret-pa55"),
          QStringLiteral("https://x/?t=s3cret-pa55&n=abc"));
    ASSERT_EQ(loggedLines().size(), 1);
    const QString line = loggedLines().first();
    EXPECT_FALSE(line.contains(QStringLiteral("s3cret-pa55")));
    EXPECT_TRUE(line.contains(QStringLiteral("password ******** in https://x/?t=********&n=abc")))
        << line.toStdString();
}
