#pragma once

#include <QByteArray>
#include <QString>

// Points HOME and every XDG folder the program uses (settings, data, cache, crash
// reports) into a test's own folder, so nothing of the user's desktop or of another
// test is read or written.
inline void useScratchHome(const QString& folder)
{
    const QByteArray root = folder.toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_STATE_HOME", root + "/state");
}
