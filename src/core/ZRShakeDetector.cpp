/*
 * Compares each accelerometer sample with the one before it and turns a large enough jump into an
 * outcome, carrying the last sample and the time of the last shake from call to call.
 */
#include "ZRShakeDetector.h"

#include <cmath>

bool ZRShakeDetector::isShake(const Acceleration& previous, const Acceleration& sample)
{
    const double dx = std::fabs(double(sample[0]) - double(previous[0]));
    const double dy = std::fabs(double(sample[1]) - double(previous[1]));
    const double dz = std::fabs(double(sample[2]) - double(previous[2]));
    // From (0.1, 0.1, 1.0) to (0.2, 0.5, 1.1) x and y are over their thresholds and z is not: two
    // axes, so a shake.
    const int axesOver = int(dx > xThreshold) + int(dy > yThreshold) + int(dz > zThreshold);
    const bool primed = previous[0] != 0.0f && previous[1] != 0.0f && previous[2] != 0.0f;
    return axesOver >= 2 && primed;
}

ZRShakeDetector::Outcome ZRShakeDetector::examine(const Acceleration& sample, Clock::time_point now,
                                                  bool shakingDisabled)
{
    Outcome outcome = Outcome::NoShake;
    if (isShake(_lastAccel, sample)) {
        double elapsed = 0.0;
        if (_lastShake)
            elapsed = std::fabs(std::chrono::duration<double>(now - *_lastShake).count());
        const bool toggles = elapsed <= maximumSecondsBetweenShakes && !shakingDisabled;
        outcome = toggles ? Outcome::Toggle : Outcome::ShakeIgnored;
        // Ignored shakes count as well: after one ignored at 10 s, another at 11 s toggles.
        _lastShake = now;
    }
    _lastAccel = sample;
    return outcome;
}
