/*
 * Pure calculations that turn settings and idle samples into limits, decisions and counts, with
 * out-of-range input caught before each conversion to an integer.
 */
#include "ZRIdleCheck.h"

#include <cmath>
#include <limits>

double ZRIdleCheck::limitFromIdleTime(const QVariant& minutes)
{
    if (!minutes.isValid())
        return defaultLimit;
    bool isNumber = false;
    const float value = minutes.toFloat(&isNumber);
    if (!isNumber || !std::isfinite(value) || value <= 0.0f)
        return 0.0;
    const float limit = value * 60.0f; // in single precision, as the setting is read
    // A huge but finite number of minutes can overflow to infinity here, which also switches the
    // check off.
    return std::isfinite(limit) ? double(limit) : 0.0;
}

bool ZRIdleCheck::shouldOfferDialog(double limit, double idle, double previousIdle,
                                    bool clockRunning)
{
    // With limit 300, a drop from 400 to 1 asks; a rise from 400 to 401 does not, as the user is
    // still away.
    return limit != 0.0 && std::fabs(idle - previousIdle) > 2.0 && previousIdle > limit &&
           clockRunning;
}

std::uint64_t ZRIdleCheck::wholeSeconds(double interval)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(interval > 0.0))
        return 0;
    if (interval >= 18446744073709551616.0) // 2^64
        return std::numeric_limits<std::uint64_t>::max();
    return std::uint64_t(interval);
}

int ZRIdleCheck::wholeMinutes(double seconds)
{
    if (!(seconds > 0.0))
        return 0;
    const double minutes = std::trunc(seconds / 60.0);
    return minutes >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                              : int(minutes);
}

std::uint64_t ZRIdleCheck::timeLessIdle(std::uint64_t time, std::uint64_t idleSeconds)
{
    return idleSeconds >= time ? 0 : time - idleSeconds;
}
