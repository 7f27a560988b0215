#pragma once

#include <QSettings>
#include <QString>

namespace velmora {

// The user-defaults store: one property-list file (binary or XML on read; written as
// XML) in the XDG config folder, "$XDG_CONFIG_HOME/Velmora/Velmora.plist". Every key
// keeps its type: data, arrays of dictionaries, booleans, 64-bit numbers, dates.
class SettingsStore
{
public:
    static QSettings::Format plistFormat(); // registered on first use
    static QString filePath();              // honours XDG_CONFIG_HOME at every call
    // The process-wide store. reopen() forgets it (tests that change XDG_CONFIG_HOME).
    static QSettings& defaults();
    static void reopen();

    // Writes to disk atomically (temporary file, then rename). False when the write
    // failed; the previous file is left intact and *error says why.
    static bool synchronize(QString* error = nullptr);

    // A file that exists but cannot be read as a property list. It is moved aside
    // (never overwritten) before the store is opened; answers the new path, or an
    // empty string when the file was fine or absent.
    static QString setAsideUnreadableFile();
    // Copies the current file beside itself with the given suffix and a time stamp;
    // answers the copy's path (empty on failure).
    static QString keepCopy(const QString& reason);
};

} // namespace velmora
