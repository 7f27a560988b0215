#pragma once

#include "BackendChoice.h"
#include "MotionSensor.h"

#include <QString>

namespace velmora {

// Looks for the computer's accelerometer: the first industrial I/O accelerometer in
// sysfs that answers a first reading. None on most desktops, and then the reason says
// where it was looked for.
class MotionSensorFactory
{
public:
    struct Environment
    {
        QString iioRoot; // the folder holding the iio:deviceN entries
    };

    // $VELMORA_IIO_ROOT when set, else /sys/bus/iio/devices.
    static Environment currentEnvironment();

    using Choice = BackendChoice<MotionSensor>;

    // The sensor comes started; what it found on the way goes to log.
    static Choice create(const Environment& environment,
                         const MotionSensor::LogReceiver& log = MotionSensor::LogReceiver());
    static Choice create(const MotionSensor::LogReceiver& log = MotionSensor::LogReceiver())
    {
        return create(currentEnvironment(), log);
    }
};

} // namespace velmora
