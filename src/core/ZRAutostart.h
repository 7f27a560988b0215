#pragma once

#include <QString>

// Start at login through the desktop's autostart folder: an entry
// "$XDG_CONFIG_HOME/autostart/io.velmora.Velmora.desktop" (XDG Autostart) that runs the
// program. The entry is the whole state: the General pane shows whether it is there.
class ZRAutostart
{
public:
    static QString entryPath(); // honours XDG_CONFIG_HOME at every call

    // The entry exists and the desktop would run it (not "Hidden", not switched off with
    // "X-GNOME-Autostart-enabled=false").
    static bool isEnabled();

    // Writes the entry (atomically, running program) or removes it. False with *error
    // when the folder or the file cannot be written or removed.
    static bool setEnabled(bool enabled, const QString& program, QString* error = nullptr);

    // The desktop entry's Exec value that runs program with no arguments, quoted and
    // escaped as desktop entries require.
    static QString execLine(const QString& program);
};
