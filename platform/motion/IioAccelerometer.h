#pragma once

#include "MotionSensor.h"

#include <QString>

#include <array>

namespace velmora {

// The Linux industrial I/O accelerometer in sysfs: the first iio:deviceN with
// in_accel_{x,y,z}_raw and a scale (per axis, in_accel_{x,y,z}_scale, or shared,
// in_accel_scale). A reading is (raw + offset) * scale in m/s², divided by standard
// gravity, then turned into the computer's axes by the device's mount matrix when it
// has one.
class IioAccelerometer : public MotionSensor
{
public:
    // root: the folder holding the iio:deviceN entries (MotionSensorFactory says which).
    explicit IioAccelerometer(const QString& root);

    bool start(const LogReceiver& log = LogReceiver()) override;
    QString name() const override;
    std::optional<MotionSample> readUncalibratedSample() override;

    QString root() const { return _root; }
    // The device folder in use; empty before a successful start.
    QString devicePath() const { return _device; }

    static constexpr double standardGravity = 9.80665; // m/s² in one g

private:
    struct Axis
    {
        QString rawPath;
        double offset = 0.0;
        double scale = 0.0;
    };
    bool open(const QString& device, const LogReceiver& log);

    QString _root;
    QString _device;
    QString _name;
    std::array<Axis, 3> _axes;
    std::array<std::array<double, 3>, 3> _mountMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

} // namespace velmora
