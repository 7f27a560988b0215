/*
 * Turns a pop-up index into a step in seconds and moves a time to a multiple of that step.
 */
#include "ZRTimeRounding.h"

#include <array>
#include <limits>

std::uint64_t ZRTimeRounding::stepForIndex(int stepIndex)
{
    static constexpr std::array<std::uint64_t, 6> steps{60, 300, 600, 900, 1800, 3600};
    if (stepIndex < 0 || stepIndex >= int(steps.size()))
        return 1;
    return steps[std::size_t(stepIndex)];
}

std::uint64_t ZRTimeRounding::roundedTime(std::uint64_t seconds, std::uint64_t step, bool down)
{
    // A zero step would divide by zero in the remainder below.
    if (step == 0)
        return seconds;
    // 125 with a step of 60 leaves 5, so below is 120: down gives 120, up gives 180.
    const std::uint64_t remainder = seconds % step;
    const std::uint64_t below = seconds - remainder;
    if (down)
        return below;
    if (below > std::numeric_limits<std::uint64_t>::max() - step)
        return below;
    return below + step;
}
