#pragma once

#include <QString>
#include <QStringList>

// Starts the program anew in place of this process: the same executable with the same
// arguments, handed over as arguments (no shell reads them). Callers save everything
// first; nothing after a successful relaunch runs.
class ZRRelauncher
{
public:
    // Returns only when the new start failed, with the reason.
    static QString relaunch();
    static QString relaunch(const QString& executable, const QStringList& arguments);
};
