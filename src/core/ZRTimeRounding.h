#pragma once

#include <cstdint>

// The arithmetic of Round Time: the step chosen in the dialog's step pop-up, by the
// index of its selected item, and the time rounded down or up to a whole step.
class ZRTimeRounding
{
public:
    // 60, 300, 600, 900, 1800 or 3600 seconds for the indexes 0 to 5; any other index,
    // including -1 for "nothing selected", gives 1 second.
    static std::uint64_t stepForIndex(int stepIndex);

    // The direction pop-up's index 1 rounds down; every other index rounds up.
    static bool roundsDown(int directionIndex) { return directionIndex == 1; }

    // Down: the time less what lies beyond the last whole step. Up: the next whole step
    // above, so a time already on a step gains a whole step. Up stops at the largest
    // multiple of the step rather than wrapping past the top of the range.
    static std::uint64_t roundedTime(std::uint64_t seconds, std::uint64_t step, bool down);
    static std::uint64_t roundedTime(std::uint64_t seconds, int stepIndex, int directionIndex)
    {
        return roundedTime(seconds, stepForIndex(stepIndex), roundsDown(directionIndex));
    }
};
