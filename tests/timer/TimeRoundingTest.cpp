#include "ZRTimeRounding.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TimeRounding, RoundsByTheChosenStepAndDirection)
{
    constexpr int up = 0, down = 1, noStep = -1;
    const struct
    {
        std::uint64_t time;
        int stepIndex;
        int directionIndex;
        std::uint64_t expected;
    } cases[] = {
        {3725, 3, down, 3600}, // 1:02:05 down to 15 minutes
        {3725, 3, up, 4500},   // ... up
        {3600, 3, up, 4500},   // already on a step: up adds a whole step
        {3600, 3, down, 3600}, // ... down leaves it
        {0, 3, up, 900},       // nothing rounded up is one step
        {0, 3, down, 0},
        {3725, noStep, down, 3725}, // nothing selected: a step of one second
        {3725, noStep, up, 3726},
        {3725, 6, up, 3726}, // an index past the table is one second too
        {61, 0, up, 120},
        {61, 0, down, 60},
        {301, 1, down, 300},
        {599, 2, up, 600},
        {1799, 4, down, 0},
        {1801, 4, up, 3600},
        {7199, 5, down, 3600},
        {7199, 5, up, 7200},
        {3725, 3, 2, 4500}, // any direction but 1 rounds up
        {3725, 3, -1, 4500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.time << " step " << c.stepIndex << " direction " << c.directionIndex);
        EXPECT_EQ(ZRTimeRounding::roundedTime(c.time, c.stepIndex, c.directionIndex), c.expected);
    }
}

TEST(TimeRounding, RoundingUpAtTheTopOfTheRangeDoesNotWrap)
{
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t rounded = ZRTimeRounding::roundedTime(largest, 5, 0);
    EXPECT_EQ(rounded % 3600, 0u);
    EXPECT_GT(rounded, largest - 3600);
    EXPECT_EQ(ZRTimeRounding::roundedTime(largest, -1, 0), largest);
}

} // namespace
