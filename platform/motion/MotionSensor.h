#pragma once

#include "MotionCalibration.h"
#include "MotionSample.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace velmora {

// A built-in accelerometer, read on demand (the shake check reads once per housekeeping
// tick). Samples come calibrated: the stored offsets are taken off.
class MotionSensor
{
public:
    using LogReceiver = std::function<void(const QString& line)>;

    virtual ~MotionSensor() = default;

    // Looks for a sensor and opens it; true when one was found and answered a first
    // reading. What it found or why it gave up goes to log.
    virtual bool start(const LogReceiver& log = LogReceiver()) = 0;

    // Which sensor is in use; empty before a successful start.
    virtual QString name() const = 0;

    // A reading as measured, without the calibration; nullopt when it could not be read.
    virtual std::optional<MotionSample> readUncalibratedSample() = 0;

    // A reading with the calibration applied; nullopt when it could not be read.
    std::optional<MotionSample> readSample();

    MotionCalibration calibration() const { return _calibration; }
    void setCalibration(const MotionCalibration& calibration) { _calibration = calibration; }

    // Takes the calibration the settings hold; an unreadable one is refused (false) and
    // the current calibration stays.
    bool loadCalibration(const QVariantMap& stored);
    QVariantMap storedCalibration() const { return _calibration.toVariantMap(); }

private:
    MotionCalibration _calibration;
};

} // namespace velmora
