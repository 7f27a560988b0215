#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A small record of the current project and the clock's seconds, kept while the
// program runs so that a crash or a power cut loses at most half a minute. It is
// written atomically and removed at a clean quit; finding one at launch means the
// last run did not end cleanly.
class ZRRecoveryRecord
{
public:
    struct Contents
    {
        QString projectName;
        std::uint64_t seconds = 0;
        bool running = false;
    };

    static QString filePath(); // "$XDG_DATA_HOME/Velmora/recovery.json"
    static bool write(const Contents& contents);
    static std::optional<Contents> read();
    static void remove();
};
