// Shaking the computer starts and stops the clock.

#include "VelmoraAppDelegate.h"

#include "MotionSensorFactory.h"
#include "SettingsStore.h"
#include "SystemLog.h"
#include "ZRHeartbeat.h"
#include "ZRVelmoraPreferencesLoader.h"

void VelmoraAppDelegate::_startMotionSensor()
{
    if (!_motionSensor) { // a test may have handed in its own
        velmora::MotionSensorFactory::Choice choice = velmora::MotionSensorFactory::create(
            [this](const QString& line) { smsSensorLog(line); });
        velmora::systemLog(QStringLiteral("Motion sensor: ") + choice.reason);
        if (!choice.backend)
            return; // no sensor: shakes are never looked at
        _motionSensor = std::move(choice.backend);
    }
    _motionSensor->loadCalibration(
        velmora::SettingsStore::defaults().value(QVMotionCalibrationDefaultsKey).toMap());
    smsInitialized = true;
    addHousekeepingTask([this] { smsSensorUpdate(); });
}

void VelmoraAppDelegate::setMotionSensor(std::unique_ptr<velmora::MotionSensor> sensor)
{
    _motionSensor = std::move(sensor);
}

void VelmoraAppDelegate::smsSensorLog(const QString&)
{
    // What the sensor found at start-up is of no interest to the user.
}

void VelmoraAppDelegate::smsSensorUpdate(QObject*)
{
    if (!smsInitialized || !_motionSensor)
        return;
    const std::optional<velmora::MotionSample> sample = _motionSensor->readSample();
    if (!sample)
        return; // a failed reading is skipped; the previous sample stays
    // The shaking checkbox acts at once, not only from the next save.
    const bool disabled = !ZRVelmoraPreferencesLoader::sharedPreferences().allowShaking;
    const ZRShakeDetector::Outcome outcome = _shakeDetector.examine(
        {sample->x, sample->y, sample->z}, ZRShakeDetector::Clock::now(), disabled);
    if (outcome != ZRShakeDetector::Outcome::Toggle)
        return;
    if (ZRHeartbeat::isBeating())
        ZRHeartbeat::stop();
    else
        ZRHeartbeat::start();
}
