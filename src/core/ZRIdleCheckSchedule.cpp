/*
 * isDue skips ticks while rest remains, and sampled turns such a skip into followsRest.
 */
#include "ZRIdleCheckSchedule.h"

bool ZRIdleCheckSchedule::isDue(std::int64_t nowMs, double limit)
{
    // With limit 300 and last idle 10, rest is 288 seconds.
    const double rest = limit - _lastIdle - margin;
    if (_hasSample && rest > 0 && double(nowMs - _lastSampleMs) < rest * 1000.0) {
        _skipped = true;
        return false;
    }
    return true;
}

void ZRIdleCheckSchedule::sampled(std::int64_t nowMs, double idle)
{
    _followsRest = _skipped;
    _skipped = false;
    _hasSample = true;
    _lastIdle = idle;
    _lastSampleMs = nowMs;
}
