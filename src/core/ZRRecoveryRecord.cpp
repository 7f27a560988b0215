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

bool ZRRecoveryRecord::write(const Contents& contents)
{
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QJsonObject object;
    object.insert(QStringLiteral("project"), contents.projectName);
    // As text: JSON numbers lose whole seconds above 2^53.
    object.insert(QStringLiteral("seconds"), QString::number(contents.seconds));
    object.insert(QStringLiteral("running"), contents.running);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return file.commit();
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
