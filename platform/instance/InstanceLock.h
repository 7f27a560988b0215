#pragma once

#include <QString>

namespace velmora {

// One Velmora per settings file, with or without a session bus: an advisory lock on a
// file in the user's runtime folder, named after the settings file, held as long as the
// process lives. The kernel lets go of it when the process ends, however it ends, so a
// crash never leaves a stale lock behind; a relaunch (exec) lets go of it too.
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result { Acquired, HeldElsewhere, Failed };
    // For the settings file at `settingsPath`. HeldElsewhere: *holder is the process
    // that has it (0 when unknown); Failed: *error says why no lock could be taken.
    Result acquire(const QString& settingsPath, qint64* holder, QString* error);

    static QString lockFilePath(const QString& settingsPath);

private:
    int _fd = -1;
};

} // namespace velmora
