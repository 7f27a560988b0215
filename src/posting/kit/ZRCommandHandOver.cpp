/*
 * Checks the program and file name, writes the contents into a private folder, runs the program on
 * that file and turns each way of failing into a text for the log. The folder object lives until
 * handOver() returns, so the file exists for the whole run and is removed on every return path.
 */
#include "ZRCommandHandOver.h"

#include "ZRChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// A fresh folder only the user can enter: mkdtemp makes it with mode 0700 and a name no
// one can guess, inside the user's runtime folder when there is one.
QString privateFolderTemplate()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The runtime location can be empty or name a folder that does not exist; the system's
    // temporary folder then takes its place.
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    return base + QStringLiteral("/velmora-handover-XXXXXX");
}

QString executable(const QString& program)
{
    // A name with a slash is used as a path and must be an executable regular file, since a folder
    // can carry the executable bit too. An empty result means nothing can be run.
    if (program.contains(u'/'))
        return QFileInfo(program).isExecutable() && QFileInfo(program).isFile() ? program
                                                                                : QString();
    return QStandardPaths::findExecutable(program);
}
} // namespace

ZRCommandHandOver::Result ZRCommandHandOver::handOver(const QString& program,
                                                      const QString& fileName,
                                                      const QByteArray& contents,
                                                      int timeoutMilliseconds)
{
    const QString path = executable(program.trimmed());
    if (path.isEmpty())
        return {false, QStringLiteral("no program %1 can be run").arg(program)};
    // A slash would let the name point outside the private folder or into a subfolder that does
    // not exist.
    if (fileName.isEmpty() || fileName.contains(u'/'))
        return {false, QStringLiteral("the file name %1 is not a plain name").arg(fileName)};

    QTemporaryDir folder(privateFolderTemplate());
    if (!folder.isValid())
        return {false, QStringLiteral("no private folder: %1").arg(folder.errorString())};
    const QString filePath = folder.filePath(fileName);
    QFile file(filePath);
    // NewOnly refuses a file that already exists. write() may only fill a buffer, so flush() is
    // needed to notice a full disk before the program starts.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(contents) != contents.size() || !file.flush()) {
        return {false,
                QStringLiteral("%1 could not be written: %2").arg(filePath, file.errorString())};
    }
    file.close();

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The path goes as a list element, so spaces in it do not split the argument.
    process.start(path, {filePath});
    if (!process.waitForStarted())
        return {false, QStringLiteral("%1 did not start: %2").arg(path, process.errorString())};
    process.closeWriteChannel(); // nothing to read: it ends at once
    if (!ZRChildProcess::waitForFinished(process, QDeadlineTimer(timeoutMilliseconds))) {
        // The child is killed and waited for before returning, so it has ended when the folder is
        // removed.
        process.kill();
        process.waitForFinished();
        return {false, QStringLiteral("%1 did not finish within %2 seconds")
                           .arg(path, QString::number(timeoutMilliseconds / 1000.0))};
    }
    // After a crash the exit code means nothing, so this test comes before the one on exitCode().
    if (process.exitStatus() != QProcess::NormalExit)
        return {false, QStringLiteral("%1 ended abnormally").arg(path)};
    if (process.exitCode() != 0) {
        // Output and errors share one channel, and at most 2000 bytes are kept. Status 3 with the
        // output "no access" ends the text with "exited with status 3: no access".
        const QString said = QString::fromLocal8Bit(process.readAll().left(2000)).trimmed();
        return {false, QStringLiteral("%1 exited with status %2%3")
                           .arg(path, QString::number(process.exitCode()),
                                said.isEmpty() ? QString() : QStringLiteral(": ") + said)};
    }
    return {true, {}};
}
