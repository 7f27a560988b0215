#include "PreferencesFixture.h"
#include "SysfsAccelerometer.h"

#include "IioAccelerometer.h"
#include "QVTaskNodeData.h"
#include "VelmoraAppDelegate.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"
#include "ZRShakeDetector.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>

namespace {

using namespace std::chrono_literals;

struct Sample
{
    double x, y, z;
};

TEST(ShakeDetection, TwoAxesOverTheirThresholdsAreAShake)
{
    const struct
    {
        const char* label;
        Sample previous;
        Sample next;
        bool shake;
    } cases[] = {
        {"previous sample has a zero component", {0.00, 0.00, 1.00}, {0.05, 0.35, 1.00}, false},
        {"x and y over", {0.01, 0.02, 1.00}, {0.06, 0.40, 1.05}, true},
        {"y and z over", {0.01, 0.02, 1.00}, {0.01, 0.40, 1.30}, true},
        {"x and z over, backwards", {0.30, 0.02, 1.00}, {0.20, 0.02, 0.70}, true},
        {"only y over", {0.01, 0.02, 1.00}, {0.01, 0.90, 1.00}, false},
        {"x just under its threshold", {0.01, 0.02, 1.00}, {0.045, 0.40, 1.00}, false},
        {"nothing moved", {0.01, 0.02, 1.00}, {0.01, 0.02, 1.00}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SysfsAccelerometer sysfs;
        velmora::IioAccelerometer sensor(sysfs.root());
        ASSERT_TRUE(sensor.start());
        ZRShakeDetector detector;
        const auto now = ZRShakeDetector::Clock::now();

        sysfs.set(c.previous.x, c.previous.y, c.previous.z);
        const auto first = sensor.readSample();
        ASSERT_TRUE(first.has_value());
        // Priming from 0, 0, 0 is never a shake.
        EXPECT_EQ(detector.examine({first->x, first->y, first->z}, now, false),
                  ZRShakeDetector::Outcome::NoShake);

        sysfs.set(c.next.x, c.next.y, c.next.z);
        const auto second = sensor.readSample();
        ASSERT_TRUE(second.has_value());
        const ZRShakeDetector::Outcome outcome =
            detector.examine({second->x, second->y, second->z}, now + 1s, false);
        EXPECT_EQ(outcome != ZRShakeDetector::Outcome::NoShake, c.shake);
        EXPECT_EQ(detector.lastShake().has_value(), c.shake);
        EXPECT_EQ(detector.lastAccel()[1], second->y); // the sample is kept either way
    }
}

TEST(ShakeDetection, ShakesToggleOnlyWithinTwoSecondsOfTheLastOne)
{
    const ZRShakeDetector::Acceleration rest{0.01f, 0.02f, 1.00f};
    const ZRShakeDetector::Acceleration jolt{0.06f, 0.40f, 1.05f};
    using Outcome = ZRShakeDetector::Outcome;
    const struct
    {
        const char* label;
        std::chrono::milliseconds secondShakeAfter;
        bool disabled;
        Outcome first;
        Outcome second;
    } cases[] = {
        {"the first shake since launch toggles at once", 1500ms, false, Outcome::Toggle,
         Outcome::Toggle},
        {"three seconds apart: the second does not", 3000ms, false, Outcome::Toggle,
         Outcome::ShakeIgnored},
        {"exactly two seconds apart still toggles", 2000ms, false, Outcome::Toggle,
         Outcome::Toggle},
        {"shaking disabled: seen, never toggling", 1000ms, true, Outcome::ShakeIgnored,
         Outcome::ShakeIgnored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ZRShakeDetector detector;
        const auto start = ZRShakeDetector::Clock::now();
        detector.examine(rest, start, c.disabled);
        EXPECT_EQ(detector.examine(jolt, start + 100ms, c.disabled), c.first);
        detector.examine(rest, start + 200ms, c.disabled); // a shake back to rest
        EXPECT_EQ(*detector.lastShake(), start + 200ms);
        EXPECT_EQ(detector.examine(jolt, start + 200ms + c.secondShakeAfter, c.disabled), c.second);
        EXPECT_EQ(*detector.lastShake(), start + 200ms + c.secondShakeAfter);
    }
}

class ShakeToggleTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        qputenv("VELMORA_IIO_ROOT", sysfs.root().toUtf8());
    }
    void TearDown() override
    {
        PreferencesFixture::TearDown();
        qunsetenv("VELMORA_IIO_ROOT");
    }
    void shakeTo(double x, double y, double z)
    {
        sysfs.set(x, y, z);
        controller->smsSensorUpdate();
    }

    SysfsAccelerometer sysfs;
};

TEST_F(ShakeToggleTest, ShakingTheComputerStartsAndStopsTheClock)
{
    launch();
    ASSERT_TRUE(controller->motionSensorStarted());
    shakeTo(0.01, 0.02, 1.00); // primes
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    shakeTo(0.06, 0.40, 1.05); // the first shake since launch
    EXPECT_TRUE(ZRHeartbeat::isBeating());
    shakeTo(0.01, 0.02, 1.00); // shaken back within two seconds
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    // The project's stored time is left to the next save event.
    EXPECT_EQ(VelmoraAppDelegate::currentTask()->seconds(), 100u);
}

TEST_F(ShakeToggleTest, WithShakingDisabledShakesAreSeenButNeverToggle)
{
    writeSettings({{QVShakingDisabledDefaultsKey, true}});
    launch();
    shakeTo(0.01, 0.02, 1.00);
    shakeTo(0.06, 0.40, 1.05);
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    EXPECT_TRUE(controller->shakeDetector().lastShake().has_value());

    // The checkbox counts at once.
    ZRVelmoraPreferencesLoader::sharedPreferences().allowShaking = true;
    shakeTo(0.01, 0.02, 1.00);
    EXPECT_TRUE(ZRHeartbeat::isBeating());
}

TEST_F(ShakeToggleTest, AFailedReadingIsSkipped)
{
    launch();
    shakeTo(0.01, 0.02, 1.00);
    sysfs.breakReading();
    controller->smsSensorUpdate();
    EXPECT_FLOAT_EQ(controller->shakeDetector().lastAccel()[1], 0.02f);
    shakeTo(0.06, 0.40, 1.05); // compared with the last good sample
    EXPECT_TRUE(ZRHeartbeat::isBeating());
}

TEST_F(ShakeToggleTest, TheCalibrationInTheSettingsIsTakenOff)
{
    writeSettings({{QVMotionCalibrationDefaultsKey,
                    QVariantMap{{"offsetX", 0.0}, {"offsetY", 0.5}, {"offsetZ", 0.0}}}});
    launch();
    shakeTo(0.01, 0.52, 1.00);
    EXPECT_NEAR(controller->shakeDetector().lastAccel()[1], 0.02, 1e-4);
}

TEST_F(ShakeToggleTest, WithoutASensorShakesAreNeverLookedAt)
{
    qputenv("VELMORA_IIO_ROOT", (sysfs.root() + "/nothing-here").toUtf8());
    launch();
    EXPECT_FALSE(controller->motionSensorStarted());
    controller->smsSensorUpdate();
    EXPECT_FALSE(ZRHeartbeat::isBeating());
}

} // namespace
