/*
 * Fills a property list template with one time record and gives the result to a command that
 * imports it. postWithSetup drives the steps in order: check that a command is set, expand the
 * comment, fill the template through exportDictionary, serialize it as XML and hand it over. Each
 * step that fails is logged and ends the run with false, but only the missing command also raises
 * an alert, since the user can put that right in the settings.
 */
#include "QVBillingsExport.h"

#include "ZRCommandHandOver.h"
#include "ZRPostFormat.h"
#include "ZRPostingHost.h"

#include <QFile>

#include <algorithm>
#include <limits>

// Trimming makes a setting of nothing but blanks count as unset, which postWithSetup tests by
// emptiness.
QVBillingsExport::QVBillingsExport(ZRPostingHost& host, const QString& logPrefix,
                                   const QString& importCommand)
    : _host(host), _logPrefix(logPrefix), _importCommand(importCommand.trimmed())
{
}

QByteArray QVBillingsExport::exportTemplate()
{
    QFile file(QStringLiteral(":/Billings/Dummy.bex"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<QVariantMap> QVBillingsExport::exportDictionary(const QByteArray& templateBytes,
                                                              const QVariantMap& setup,
                                                              const QString& comment,
                                                              std::uint64_t seconds,
                                                              const QDateTime& end) const
{
    const std::optional<QVariant> read = _host.propertyListValue(templateBytes, nullptr);
    if (!read || read->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QVariantMap root = read->toMap();
    QVariantList objects = root.value(QStringLiteral("objects")).toList();
    if (objects.isEmpty() || objects.first().typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // The nested maps and lists are copies taken out of their variants. Changes to record and
    // timeEntry reach root only through the write-back at the end.
    QVariantMap record = objects.first().toMap();
    QVariantList timeEntries = record.value(QStringLiteral("timeEntries")).toList();
    if (timeEntries.isEmpty() || timeEntries.first().typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QVariantMap timeEntry = timeEntries.first().toMap();

    record.insert(QStringLiteral("name"), setup.value(QStringLiteral("name")).toString());
    // This is one flat key with a dot in its name, not a path into a nested "project" map.
    record.insert(QStringLiteral("project.name"),
                  setup.value(QStringLiteral("projectName")).toString());
    record.insert(QStringLiteral("comment"), comment);
    const QDateTime utcEnd = end.toUTC();
    // The count is capped before the sign change because a value above the qint64 range would turn
    // negative in the cast, and the start would then land after the end. In the usual case 5400
    // seconds put the start an hour and a half before the end.
    timeEntry.insert(QStringLiteral("startDateTime"),
                     utcEnd.addSecs(-qint64(
                         std::min<std::uint64_t>(seconds, std::numeric_limits<qint64>::max()))));
    timeEntry.insert(QStringLiteral("endDateTime"), utcEnd);

    // The write-back goes from the inside out: entry, record, objects, root. An outer level stored
    // earlier would hold a copy without the change. Only index 0 is replaced, so further entries
    // and records of the template stay.
    timeEntries.replace(0, timeEntry);
    record.insert(QStringLiteral("timeEntries"), timeEntries);
    objects.replace(0, record);
    root.insert(QStringLiteral("objects"), objects);
    return root;
}

void QVBillingsExport::tellNoImportCommand()
{
    velmora::Alert alert;
    alert.messageText = QStringLiteral("No command is set to import the time into Billings.");
    alert.defaultButton = QStringLiteral("OK");
    alert.informativeText =
        QStringLiteral("Set the setting \"%1\" to the program that imports a Billings export "
                       "file; Velmora runs it with the file as its one argument.")
            .arg(importCommandSettingKey());
    _host.runAlert(alert);
}

bool QVBillingsExport::postWithSetup(const QVariantMap& setup)
{
    if (_importCommand.isEmpty()) {
        _host.log("%@No import command: the setting %@ is not set", _logPrefix,
                  importCommandSettingKey());
        tellNoImportCommand();
        return false;
    }
    const QString comment = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());
    // The clock gives only a duration, so the moment of posting serves as the end: 5400 seconds
    // posted at 15:00 UTC become a record from 13:30 to 15:00.
    const std::optional<QVariantMap> document = exportDictionary(
        exportTemplate(), setup, comment, _host.currentTime(), QDateTime::currentDateTimeUtc());
    if (!document) {
        _host.log("%@The export template lacks its record or its time entry", _logPrefix);
        return false;
    }
    QString error;
    const QByteArray contents = _host.XMLPropertyList(*document, &error);
    // Empty contents, not the error text, decide that serializing failed.
    if (contents.isEmpty()) {
        _host.log("%@The export could not be written: %@", _logPrefix, error);
        return false;
    }
    const ZRCommandHandOver::Result result =
        ZRCommandHandOver::handOver(_importCommand, exportFileName(), contents);
    if (!result.succeeded)
        _host.log("%@The import failed: %@", _logPrefix, result.failure);
    return result.succeeded;
}
