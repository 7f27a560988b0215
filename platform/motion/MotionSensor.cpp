/*
 * Puts the calibration step on top of the raw reading that a subclass supplies.
 */
#include "MotionSensor.h"

namespace velmora {

std::optional<MotionSample> MotionSensor::readSample()
{
    const std::optional<MotionSample> measured = readUncalibratedSample();
    if (!measured)
        return std::nullopt;
    return _calibration.apply(*measured);
}

bool MotionSensor::loadCalibration(const QVariantMap& stored)
{
    // Parsed into a local first, so a refused dictionary leaves _calibration untouched.
    const std::optional<MotionCalibration> calibration = MotionCalibration::fromVariantMap(stored);
    if (!calibration)
        return false;
    _calibration = *calibration;
    return true;
}

} // namespace velmora
