#pragma once

#include <QSettings>
#include <QString>

namespace velmora {

// The user-defaults store: one property-list file (binary or XML on read; written as
// XML) in the XDG config folder, "$XDG_CONFIG_HOME/Velmora/Velmora.plist". Every key
// keeps its type: data, arrays of dictionaries, booleans, 64-bit numbers, dates. Read
// back from the file, integers that are not negative are qulonglong and negative ones
// qlonglong (the format does not tell them apart), and dates hold whole seconds.
class SettingsStore
{
public:
    static QSettings::Format plistFormat(); // registered on first use
    static QString filePath();              // honours XDG_CONFIG_HOME at every call
    // The process-wide store (main thread), on filePath() as it is at each call. The
    // reference stays valid until reopen(), which forgets the store (tests).
    static QSettings& defaults();
    static void reopen();

    // Writes to disk atomically (temporary file, then rename). False when the write
    // failed; the previous file is left intact and *error says why.
    static bool synchronize(QString* error = nullptr);

    // Whether the store takes a file with these bytes: empty, or a dictionary it can
    // write back (as XML). Anything else is set aside, never read as empty.
    static bool isReadable(const QByteArray& bytes);

    // A file that exists but cannot be read as a property list. It is moved aside
    // (never overwritten) before the store is opened; answers the new path, or an
    // empty string when the file was fine or absent.
    static QString setAsideUnreadableFile();
    // defaults() does this itself when it opens the store, and so does every write that
    // finds the file damaged since it was read. Where the file was last moved to (empty
    // when it never was, since the store opened): for telling the user.
    static QString lastSetAsideFile();
    // Copies the current file beside itself with the given suffix and a time stamp;
    // answers the copy's path (empty on failure).
    static QString keepCopy(const QString& reason);
};

} // namespace velmora
