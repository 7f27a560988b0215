#pragma once

#include <cstdint>

// When the idle check needs to ask the desktop for the idle time. While the last answer
// lay well below the limit, no absence can pass the limit before the difference has gone
// by, and a return before then asks nothing; so instead of a query (a round trip to the
// display server) every second the check rests until shortly before the limit could be
// reached. A sample after a rest only starts a new series: it is not compared with the
// one before the rest.
class ZRIdleCheckSchedule
{
public:
    // How long before the limit could be reached the samples start again.
    static constexpr double margin = 2.0;

    // Whether to sample at this tick (`nowMs` from a steady clock that counts suspend).
    bool isDue(std::int64_t nowMs, double limit);
    // A sample of `idle` seconds was taken at `nowMs`.
    void sampled(std::int64_t nowMs, double idle);
    // The sample just taken came after a rest.
    bool followsRest() const { return _followsRest; }
    // Forget everything (the check was switched off).
    void reset() { *this = ZRIdleCheckSchedule(); }

private:
    bool _hasSample = false;
    double _lastIdle = 0.0;
    std::int64_t _lastSampleMs = 0;
    bool _skipped = false;
    bool _followsRest = false;
};
