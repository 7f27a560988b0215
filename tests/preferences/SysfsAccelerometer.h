#pragma once

#include "IioAccelerometer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

// An accelerometer as the kernel shows it in sysfs, made by the test: raw counts of
// 1/1000 g (scale in m/s² per count).
class SysfsAccelerometer
{
public:
    SysfsAccelerometer()
    {
        _device = _root.path() + QStringLiteral("/iio:device0");
        QDir().mkpath(_device);
        write(QStringLiteral("name"), "accel_3d");
        write(QStringLiteral("in_accel_scale"),
              QByteArray::number(velmora::IioAccelerometer::standardGravity / 1000.0, 'g', 12));
        set(0, 0, 1);
    }
    QString root() const { return _root.path(); }

    // A sample in g.
    void set(double x, double y, double z)
    {
        write(QStringLiteral("in_accel_x_raw"), QByteArray::number(std::lround(x * 1000)));
        write(QStringLiteral("in_accel_y_raw"), QByteArray::number(std::lround(y * 1000)));
        write(QStringLiteral("in_accel_z_raw"), QByteArray::number(std::lround(z * 1000)));
    }
    // The next reading fails.
    void breakReading() { QFile::remove(_device + QStringLiteral("/in_accel_y_raw")); }

private:
    void write(const QString& name, const QByteArray& value)
    {
        QFile file(_device + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(value + '\n');
    }

    QTemporaryDir _root;
    QString _device;
};
