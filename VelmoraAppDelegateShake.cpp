// Shaking the computer starts and stops the clock.

#include "VelmoraAppDelegate.h"

#include "IioAccelerometer.h"
#include "SettingsStore.h"
#include "ZRHeartbeat.h"
#include "ZRVelmoraPreferencesLoader.h"

void VelmoraAppDelegate::_startMotionSensor()
{
    auto sensor = std::make_unique<velmora::IioAccelerometer>();
    if (!sensor->start([this](const QString& line) { smsSensorLog(line); }))
        return; // no sensor: shakes are never looked at, and nothing is said
    sensor->loadCalibration(
        velmora::SettingsStore::defaults().value(QVMotionCalibrationDefaultsKey).toMap());
    _motionSensor = std::move(sensor);
    smsInitialized = true;
    addHousekeepingTask([this] { smsSensorUpdate(); });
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
