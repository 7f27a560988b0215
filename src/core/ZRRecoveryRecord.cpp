#include "ZRRecoveryRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

QString ZRRecoveryRecord::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Velmora/recovery.json");
}

bool ZRRecoveryRecord::write(const Contents& contents, Durability durability)
{
    const QString path = filePath();
    QJsonObject object;
    object.insert(QStringLiteral("project"), contents.projectName);
    // As text: JSON numbers lose whole seconds above 2^53.
    object.insert(QStringLiteral("seconds"), QString::number(contents.seconds));
    object.insert(QStringLiteral("running"), contents.running);
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (durability == Durability::Synced) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(bytes);
        return file.commit();
    }
    // Written over the record in place, in one write, padded with blanks to the old
    // length: a new file renamed over the old one would free the old one's blocks, and
    // on a disk that discards freed blocks that waits for the disk after all. Only the
    // next launch reads the record; a crash cannot end the program inside the write.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!file.open(QIODevice::ReadWrite))
            return false;
    }
    QByteArray padded = bytes;
    if (padded.size() < file.size())
        padded.append(file.size() - padded.size(), ' ');
    return file.write(padded) == padded.size() && file.flush();
}

std::optional<ZRRecoveryRecord::Contents> ZRRecoveryRecord::read()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    bool ok = false;
    Contents contents;
    contents.projectName = object.value(QStringLiteral("project")).toString();
    contents.seconds = object.value(QStringLiteral("seconds")).toString().toULongLong(&ok);
    contents.running = object.value(QStringLiteral("running")).toBool();
    if (!ok || contents.projectName.isEmpty())
        return std::nullopt;
    return contents;
}

void ZRRecoveryRecord::remove()
{
    QFile::remove(filePath());
}
