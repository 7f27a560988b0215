#pragma once

#include <QString>

#include <array>
#include <chrono>
#include <optional>

// The motion sensor's calibration, as the sensor stores it (a dictionary of offsets).
inline const QString QVMotionCalibrationDefaultsKey = QStringLiteral("MotionCalibration");

// Tells a shake of the computer from the accelerometer samples read once per
// housekeeping tick, and when a shake toggles the clock: a shake counts when at least
// two axes changed by more than their threshold since the previous sample, and it
// toggles the clock when it follows an earlier shake by at most two seconds (the very
// first shake since launch toggles at once).
class ZRShakeDetector
{
public:
    using Clock = std::chrono::steady_clock;
    using Acceleration = std::array<float, 3>; // x, y, z in g

    enum class Outcome {
        NoShake,
        ShakeIgnored, // a shake, remembered, but too long after the previous one or disabled
        Toggle,       // a shake that toggles the clock
    };

    // Thresholds of the change between two samples, per axis, in g.
    static constexpr double xThreshold = 0.04;
    static constexpr double yThreshold = 0.3;
    static constexpr double zThreshold = 0.2;
    static constexpr double maximumSecondsBetweenShakes = 2.0;

    // One sample; the sample becomes the previous one whatever the outcome.
    Outcome examine(const Acceleration& sample, Clock::time_point now, bool shakingDisabled);

    Acceleration lastAccel() const { return _lastAccel; }
    std::optional<Clock::time_point> lastShake() const { return _lastShake; }

    // Whether the change from previous to sample is a shake. A previous sample with a
    // zero component (the all-zero start) never gives one: the first real sample only
    // primes the comparison.
    static bool isShake(const Acceleration& previous, const Acceleration& sample);

private:
    Acceleration _lastAccel{0.0f, 0.0f, 0.0f};
    std::optional<Clock::time_point> _lastShake;
};
