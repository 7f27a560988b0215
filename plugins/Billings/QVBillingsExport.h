#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

class ZRPostingHost;

// The hand-over to Billings, an invoicing application on the same computer: one time
// record written into an export file in Billings' import format (an XML property list
// made from the plug-in's template), which the command the user set under
// "BillingsImportCommand" then imports. The command runs without a shell with the export
// file as its one argument; the file lives in a private folder only while it runs.
class QVBillingsExport
{
public:
    // importCommand: the setting's value, empty when the user set none.
    QVBillingsExport(ZRPostingHost& host, const QString& logPrefix, const QString& importCommand);

    static QString importCommandSettingKey() { return QStringLiteral("BillingsImportCommand"); }
    static QString exportFileName() { return QStringLiteral("VelmoraExport.bex"); }
    // The template the plug-in carries.
    static QByteArray exportTemplate();

    // The template with the record's name, project name and comment set, and its first
    // time entry running from end minus seconds to end; none when the template lacks the
    // record or the time entry. Everything else in the template passes through.
    std::optional<QVariantMap> exportDictionary(const QByteArray& templateBytes,
                                                const QVariantMap& setup, const QString& comment,
                                                std::uint64_t seconds, const QDateTime& end) const;

    // Writes the export of the clock's time and has the command import it; true when the
    // command exits with status 0.
    bool postWithSetup(const QVariantMap& setup);

private:
    void tellNoImportCommand();

    ZRPostingHost& _host;
    QString _logPrefix;
    QString _importCommand;
};
