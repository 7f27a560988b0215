#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A small record of the current project and the clock's seconds, kept while the
// program runs so that a crash loses at most half a minute. It is written atomically
// and removed at a clean quit; finding one at launch means the last run did not end
// cleanly.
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
    // Synced: on the disk when this returns (a start, a stop, a change by hand).
    // Buffered: left to the system to write out, as the history journal's own
    // half-minute steps are; a crash of the program loses nothing of it, a power cut
    // may lose this write. Waiting for the disk every half minute would wake the disk,
    // and the program, twice a minute all day.
    enum class Durability { Synced, Buffered };
    static bool write(const Contents& contents, Durability durability = Durability::Synced);
    static std::optional<Contents> read();
    static void remove();
};
