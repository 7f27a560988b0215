/*
 * Runs a copy of the probe from a path, and with arguments, full of shell characters. The probe's
 * first start leaves a mark file and relaunches itself; its second start finds the mark and writes
 * what it sees as JSON, which is checked here.
 */
#include "PreferencesFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using RelaunchTest = PreferencesFixture;

TEST_F(RelaunchTest, TheProgramSavesThenStartsAgainWithItsArgumentsUntouched)
{
    // A folder and arguments that a shell would take apart or run.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = scratch.filePath(QStringLiteral("dir with 'quotes' and $(touch pwned)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/relaunch probe; echo");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_RELAUNCH_PROBE), program));
    const QStringList arguments{"plain",      "two words",  "$(touch pwned-arg)",
                                "\"quoted\"", "semi;colon", "`touch pwned-tick`"};
    const QString out = scratch.filePath(QStringLiteral("found.json"));

    QProcess probe;
    probe.setWorkingDirectory(scratch.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RELAUNCH_PROBE_OUT"), out);
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(program, arguments);
    ASSERT_TRUE(probe.waitForFinished(60000));
    // The probe returns 3 when relaunch() comes back and 2 when it cannot write a file.
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAll().toStdString();

    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program did not start again";
    const QJsonObject found = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(found.value("arguments").toVariant().toStringList(),
              QStringList{program} + arguments);
    EXPECT_FALSE(found.value("recoveryRecordLeft").toBool());
    // The probe only sets the clock to 4242 and never stores it itself, so finding it shows that
    // relaunching saved the time. A missing Alpha would read -1.
    EXPECT_EQ(found.value("alphaSeconds").toInteger(), 4242);
    // A shell that expanded the path or an argument would create these files in its working
    // directory, so both likely folders are searched.
    for (const char* pwned : {"pwned", "pwned-arg", "pwned-tick"}) {
        EXPECT_FALSE(QFile::exists(scratch.filePath(QString::fromLatin1(pwned)))) << pwned;
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QString::fromLatin1(pwned)))) << pwned;
    }
}

} // namespace
