/*
 * Drives the logging calls through a fixture that can write settings, capture the lines and run a
 * local web service. A call passes through the on/off setting, the placeholder formatter, the
 * masking of concealed secrets and the length cap before a line reaches the sink, and the tests
 * take these stages one by one and then in combination. The setting is cached at its first
 * reading, so a test that changes it later has to reset the log to see the new value. Secrets are
 * registered before the line that carries them is logged.
 */
#include "PostingTestEnvironment.h"

#include "QVLog.h"
#include "SystemLog.h"
#include "ZRPostingHost.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <unistd.h>

class QVLogTest : public PostingTestEnvironment
{
};

TEST_F(QVLogTest, WritesNothingWhileTheSettingIsAbsentOrOff)
{
    // The sink itself fails the test, so a line that slips out is caught at the moment it is
    // written, whatever it says.
    velmora::setSystemLogSink([](const QString&) { FAIL() << "nothing may be written"; });
    QVLog("Posted to URL %@, status code %i", QStringLiteral("http://x"), 200);
    EXPECT_FALSE(QVShouldLog());

    writeSettings({{QStringLiteral("QVLoggingEnabled"), false}});
    // Without the reset the call below would still use the answer cached while the setting was
    // absent, and the value "off" would never be tested.
    QVLogResetForTesting();
    QVLog("%@ %i", QStringLiteral("error"), 0);
    EXPECT_FALSE(QVShouldLog());
}

TEST_F(QVLogTest, WritesWholeLinesWithTimeStampProcessNameAndPid)
{
    enableLogging();
    // The full line as the system log would get it: the sink replaces only where it goes.
    static QString fullLine;
    // The lambda captures nothing and can reach fullLine only because that variable is static.
    velmora::setSystemLogSink([](const QString& line) { fullLine = line; });
    // The line break inside the last argument must come out as a space, which keeps one call on
    // one line: "two\nlines" becomes "two lines".
    QVLog("Posted to URL %@, status code %i, received %@", QStringLiteral("http://a/b"), 201,
          QStringLiteral("two\nlines"));
    EXPECT_TRUE(fullLine.endsWith(
        QStringLiteral("Posted to URL http://a/b, status code 201, received two lines")))
        << fullLine.toStdString();
    EXPECT_TRUE(fullLine.contains(QStringLiteral("[%1]").arg(::getpid())));
    // The anchor demands that the line starts with the date, while the pid above may stand
    // anywhere in it.
    EXPECT_TRUE(fullLine.contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d "))));
}

TEST_F(QVLogTest, KeepsTheSettingReadAtFirstUseUntilTheNextLaunch)
{
    EXPECT_FALSE(QVShouldLog()); // read once: absent
    writeSettings({{QStringLiteral("QVLoggingEnabled"), true}});
    // The setting on disk is now on, but the cached "off" still answers. The second half checks
    // the same with the values swapped.
    EXPECT_FALSE(QVShouldLog());

    QVLogResetForTesting(); // a new launch
    EXPECT_TRUE(QVShouldLog());
    writeSettings({{QStringLiteral("QVLoggingEnabled"), false}});
    EXPECT_TRUE(QVShouldLog());
}

TEST_F(QVLogTest, FormatsPlaceholdersLikeThePlatformFormat)
{
    // The title holds a placeholder of its own. It must come out untouched, which shows that
    // argument text is not formatted a second time.
    const QVariantMap setup{{QStringLiteral("type"), QStringLiteral("Harvest")},
                            {QStringLiteral("title"), QStringLiteral("Work %@")}};
    struct Case
    {
        const char* format;
        QVariantList arguments;
        QString expected;
    };
    // Besides widths and precisions, the table fixes the edge cases: a null argument prints
    // "(null)", a placeholder without an argument prints nothing, and a lone "%" at the end is
    // dropped. In maps and lists, a plain word such as Harvest stays bare, while text with a space
    // is quoted.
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
    // The mask has eight asterisks although the secret has eleven characters, so its length does
    // not show. The short "abc" stays readable.
    QVLog("user ann password %@ in %@", QStringLiteral("s3cret-pa55"),
          QStringLiteral("https://x/?t=s3cret-pa55&n=abc"));
    ASSERT_EQ(loggedLines().size(), 1);
    const QString line = loggedLines().first();
    EXPECT_FALSE(line.contains(QStringLiteral("s3cret-pa55")));
    EXPECT_TRUE(line.contains(QStringLiteral("password ******** in https://x/?t=********&n=abc")))
        << line.toStdString();
}

namespace {

// A secret with the characters that encodings change: a space, "@", "&", "<", a quote,
// a slash and a letter outside ASCII.
const QString Secret = QStringLiteral("Pa55 w@rd&<\"/é");

// The text is encoded as UTF-8 bytes, so "é" gives "%C3%A9". The result is pure ASCII, and reading
// it as Latin-1 loses nothing.
QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Percent-encoding with its hexadecimal digits in lower case ("%c3%a9").
QString percentEncodedInLowerCase(const QString& text)
{
    QString encoded = percentEncoded(text);
    // Each "%" starts an escape, because a literal one would itself have become "%25". Three
    // characters replace three, so the positions stay valid while the loop moves on.
    for (qsizetype at = encoded.indexOf(u'%'); at >= 0; at = encoded.indexOf(u'%', at + 1))
        encoded.replace(at, 3, encoded.mid(at, 3).toLower());
    return encoded;
}

// Walks code points, not UTF-16 units, so a character outside the basic plane would give one
// reference instead of two surrogates. "é" becomes "&#233;" in base 10 and "&#xe9;" in base 16.
QString xmlReferences(const QString& text, int base)
{
    QString escaped;
    for (const char32_t c : text.toUcs4())
        escaped +=
            (base == 16 ? QStringLiteral("&#x%1;") : QStringLiteral("&#%1;")).arg(uint(c), 0, base);
    return escaped;
}

QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

struct SecretForm
{
    const char* label;
    QString written;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SecretForm. Failures then show the label instead of a dump of the object's bytes.
void PrintTo(const SecretForm& form, std::ostream* out)
{
    *out << form.label;
}

class ConcealedSecretForms : public QVLogTest, public ::testing::WithParamInterface<SecretForm>
{
};

} // namespace

TEST_P(ConcealedSecretForms, AreMaskedWholeAndNothingElseIs)
{
    enableLogging();
    QVLogConceal(Secret);
    QVLog("before %@ after", GetParam().written);
    ASSERT_EQ(loggedLines().size(), 1);
    const QString line = loggedLines().first();
    // The words on both sides pin the mask's edges: a leftover piece of the secret or a swallowed
    // neighbour would break the match.
    EXPECT_TRUE(line.endsWith(QStringLiteral("before ******** after"))) << line.toStdString();
}

// The JSON form is cut out of a small object: mid(6) drops the six characters {"p":" and
// chopped(2) drops the closing "}. In the Authorization forms the user name is encoded together
// with the secret, so the mask has to replace the whole Base64 run. The labels become test names
// and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ConcealedSecretForms,
    ::testing::Values(
        SecretForm{"AsItIs", Secret}, SecretForm{"PercentEncoded", percentEncoded(Secret)},
        SecretForm{"PercentEncodedInLowerCase", percentEncodedInLowerCase(Secret)},
        SecretForm{"FormEncodedWithPlusForSpace",
                   percentEncoded(Secret).replace(QStringLiteral("%20"), QStringLiteral("+"))},
        SecretForm{"XmlEscaped", QStringLiteral("Pa55 w@rd&amp;&lt;&quot;/é")},
        SecretForm{"XmlDecimalReferences", xmlReferences(Secret, 10)},
        SecretForm{"XmlHexadecimalReferences", xmlReferences(Secret, 16)},
        SecretForm{"MixedEscapes", QStringLiteral("Pa55%20w&#64;rd&amp;<&#x22;%2F\\u00e9")},
        SecretForm{"JsonString",
                   QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("p"), Secret}})
                                         .toJson(QJsonDocument::Compact))
                       .mid(6)
                       .chopped(2)},
        SecretForm{"Base64", base64(Secret)},
        // The user name shifts the secret by one, two or three bytes into Base64's groups.
        SecretForm{"BasicAuthorizationOfAOneLetterUser", base64(QStringLiteral("a:") + Secret)},
        SecretForm{"BasicAuthorizationOfATwoLetterUser", base64(QStringLiteral("ab:") + Secret)},
        SecretForm{"BasicAuthorizationOfAThreeLetterUser", base64(QStringLiteral("ann:") + Secret)},
        SecretForm{"Base64InAQuery", percentEncoded(base64(QStringLiteral("ann:") + Secret))}),
    [](const ::testing::TestParamInfo<SecretForm>& info) { return info.param.label; });

TEST_F(QVLogTest, TheLogDescriptionOfASecretIsMasked)
{
    enableLogging();
    QVLogConceal(Secret);
    QVLog("setup %@", QVariantMap{{QStringLiteral("password"), Secret}});
    ASSERT_EQ(loggedLines().size(), 1);
    // The description of a map spans several lines. Its break before the closing brace arrives
    // here as a single space.
    EXPECT_TRUE(loggedLines().first().endsWith(QStringLiteral("password = \"********\"; }")))
        << loggedLines().first().toStdString();
}

TEST_F(QVLogTest, AWholeAnswerIsCutToABoundedLineThatSaysSo)
{
    enableLogging();
    const QByteArray answer = "<error>" + QByteArray(8 * 1024 * 1024, 'x') + "</error>";
    service.answer(QStringLiteral("POST"), QStringLiteral("/daily/add"), 422, answer);
    host().postData(QStringLiteral("<request/>"),
                    QStringLiteral("http://acme.localhost:%1/daily/add").arg(service.port()),
                    QStringLiteral("ann"), QStringLiteral("pa55word"));

    ASSERT_EQ(loggedLines().size(), 1);
    const QString line = loggedLines().first();
    EXPECT_TRUE(line.contains(QStringLiteral("status code 422, received <error>xxx")));
    // The cap applies to the message; the 200 extra characters leave room for what stands ahead of
    // it and for the note at its end.
    EXPECT_LE(line.size(), QVMaximumLogLineLength + 200);
    static const QRegularExpression note(
        QStringLiteral(" \\[cut: the first (\\d+) of (\\d+) characters\\]$"));
    const QRegularExpressionMatch cut = note.match(line);
    ASSERT_TRUE(cut.hasMatch()) << line.right(100).toStdString();
    EXPECT_EQ(cut.captured(1).toLongLong(), QVMaximumLogLineLength);
    // The total counts the whole message before the cut, including the words ahead of the answer,
    // so it exceeds the 8388623 bytes of the answer alone.
    EXPECT_GT(cut.captured(2).toLongLong(), answer.size());
}

TEST_F(QVLogTest, ASecretAcrossTheCutIsMaskedBeforeTheLineIsCut)
{
    enableLogging();
    QVLogConceal(Secret);
    // Slides the secret over the cap so that its first 12 down to 1 characters lie before the cut.
    // Cutting first would leave a fragment that no longer matches the secret. The 100 trailing
    // characters keep the line too long even after the 31 encoded characters shrink to 8.
    for (qsizetype before = QVMaximumLogLineLength - 12; before < QVMaximumLogLineLength;
         ++before) {
        QVLog("%@", QString(before, u'x') + percentEncoded(Secret) + QString(100, u'y'));
        const QString line = loggedLines().last();
        EXPECT_FALSE(line.contains(QStringLiteral("xPa"))) << before;
        EXPECT_TRUE(line.contains(QStringLiteral("[cut: "))) << before;
    }
}

TEST_F(QVLogTest, ALineUpToTheCapIsWrittenWhole)
{
    enableLogging();
    // The message is exactly as long as the cap, the greatest length that must pass without a
    // note.
    QVLog("%@", QString(QVMaximumLogLineLength, u'z'));
    ASSERT_EQ(loggedLines().size(), 1);
    EXPECT_TRUE(loggedLines().first().endsWith(QString(QVMaximumLogLineLength, u'z')));
}
