/*
 * Picks the folder to search, starts an accelerometer on it and returns the sensor together with a
 * sentence saying what was chosen or why nothing was.
 */
#include "MotionSensorFactory.h"

#include "IioAccelerometer.h"

#include <memory>

namespace velmora {

MotionSensorFactory::Environment MotionSensorFactory::currentEnvironment()
{
    Environment environment;
    environment.iioRoot = qEnvironmentVariable("VELMORA_IIO_ROOT");
    // A variable that is set but empty counts as unset.
    if (environment.iioRoot.isEmpty())
        environment.iioRoot = QStringLiteral("/sys/bus/iio/devices");
    return environment;
}

MotionSensorFactory::Choice MotionSensorFactory::create(const Environment& environment,
                                                        const MotionSensor::LogReceiver& log)
{
    Choice choice;
    auto accelerometer = std::make_unique<IioAccelerometer>(environment.iioRoot);
    if (!accelerometer->start(log)) {
        // The choice goes back without a sensor, just with the reason.
        choice.reason =
            QStringLiteral("none: no accelerometer answers in %1").arg(environment.iioRoot);
        return choice;
    }
    // The reason is built before the move below, which leaves accelerometer null.
    choice.reason = QStringLiteral("the accelerometer %1 (%2)")
                        .arg(accelerometer->name(), accelerometer->devicePath());
    choice.backend = std::move(accelerometer);
    return choice;
}

} // namespace velmora
