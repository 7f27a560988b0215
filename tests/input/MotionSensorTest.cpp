/*
 * These tests run an accelerometer reader, its calibration and the factory that picks it against
 * small sysfs trees in temporary folders, so no hardware is needed. A case describes its tree as a
 * map from relative path to content, built from a level device and changed by adding, replacing or
 * dropping files. FakeSysfs writes the map to disk, and the reader gets that folder as its root.
 * The order inside a test matters: the tree is written first, start() looks for a device, and then
 * readSample() reads it. The last test uses a queue of prepared samples instead of files.
 */
#include "FakeMotionSensor.h"
#include "IioAccelerometer.h"
#include "MotionSensorFactory.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>

using namespace velmora;

namespace {

// Expected values are divided by the reader's own constant, so both sides convert m/s² to g in the
// same way.
constexpr double g = IioAccelerometer::standardGravity;

// A sysfs tree of the test's own: files under the root, by relative path.
class FakeSysfs
{
public:
    using Files = std::map<QString, QByteArray>;

    explicit FakeSysfs(const Files& files)
    {
        for (const auto& [path, content] : files)
            write(path, content);
    }

    // The assertion is fatal, which works only in a function returning void, and it leaves just
    // this function: the test itself goes on after a failed open. The file closes on return, so
    // the content is on disk before a sensor reads it.
    void write(const QString& path, const QByteArray& content)
    {
        const QString full = _root.filePath(path);
        // Opening a file for writing does not create its folder, so the device folder has to be
        // made first.
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    void remove(const QString& path) { QFile::remove(_root.filePath(path)); }
    QString root() const { return _root.path(); }

private:
    QTemporaryDir _root;
};

// The three raw channels and a shared scale, as most drivers offer them.
FakeSysfs::Files accelerometer(const QString& device, const QByteArray& x, const QByteArray& y,
                               const QByteArray& z, const QByteArray& scale)
{
    return {{device + "/name", "lis3lv02d\n"},
            {device + "/in_accel_x_raw", x},
            {device + "/in_accel_y_raw", y},
            {device + "/in_accel_z_raw", z},
            {device + "/in_accel_scale", scale}};
}

// Takes the base tree by value and lets the entries of the second map win. A path already present
// is replaced, which is how a case turns a good scale into a bad one; a new path is added.
FakeSysfs::Files with(FakeSysfs::Files files, const FakeSysfs::Files& more)
{
    for (const auto& [path, content] : more)
        files[path] = content;
    return files;
}

FakeSysfs::Files without(FakeSysfs::Files files, const QString& path)
{
    // Erasing a path that is not in the map does nothing, so a mistyped path would leave the tree
    // complete and the case would test something else.
    files.erase(path);
    return files;
}

struct Expected
{
    double x;
    double y;
    double z;
};

struct SysfsCase
{
    const char* label;
    FakeSysfs::Files files;
    std::optional<Expected> sample; // nullopt: no sensor is found
    const char* device = "iio:device0";
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of SysfsCase. Without
// it a failure would print the raw bytes of the case.
void PrintTo(const SysfsCase& c, std::ostream* os)
{
    *os << c.label;
}

const QString dev0 = QStringLiteral("iio:device0");
const QString dev1 = QStringLiteral("iio:device1");
const QString dev2 = QStringLiteral("iio:device2");
const QString dev10 = QStringLiteral("iio:device10");
const QByteArray scale = "0.009576806"; // m/s² per count: 1024 counts are about 1 g

// A device lying level: x reads 0, y -18 counts or about -0.018 g, and z 1024 counts or about 1 g.
// Most cases below change one thing in this tree.
FakeSysfs::Files flat(const QString& device)
{
    return accelerometer(device, "0\n", "-18\n", "1024\n", scale + "\n");
}

// The g value of one count, about 0.00098. Expected values are written as counts times this, so
// the raw number stays visible.
const double perCount = 0.009576806 / g;

} // namespace

class IioAccelerometerCases : public testing::TestWithParam<SysfsCase>
{
};

TEST_P(IioAccelerometerCases, ReadsAccelerationInG)
{
    const SysfsCase& c = GetParam();
    FakeSysfs sysfs(c.files);
    IioAccelerometer sensor(sysfs.root());
    QStringList log;
    const bool started = sensor.start([&](const QString& line) { log << line; });
    ASSERT_EQ(started, c.sample.has_value()) << log.join('\n').toStdString();
    EXPECT_FALSE(log.isEmpty()); // found or not, the start says what happened

    // Read even when the start failed: a sensor that found no device must give no sample.
    const std::optional<MotionSample> sample = sensor.readSample();
    ASSERT_EQ(sample.has_value(), c.sample.has_value());
    if (!sample) {
        // The name must stay empty although several of the failing trees do have a name file.
        EXPECT_TRUE(sensor.name().isEmpty());
        return;
    }
    EXPECT_EQ(QFileInfo(sensor.devicePath()).fileName(), QString::fromLatin1(c.device));
    // The tolerance is about a hundredth of one count, so a result that is off by a single count
    // still fails while rounding passes.
    EXPECT_NEAR(sample->x, c.sample->x, 1e-5);
    EXPECT_NEAR(sample->y, c.sample->y, 1e-5);
    EXPECT_NEAR(sample->z, c.sample->z, 1e-5);
}

// The offset is added to the count before scaling: with 24, y becomes (-18 + 24) = 6 counts, about
// 0.0059 g. A mount matrix row gives one output axis, so the row 0, 1, 0 puts y's -18 counts on x.
// A z scale of 0.02 gives 1024 * 0.02 = 20.48 m/s², about 2.09 g, and leaves y on the shared
// scale. NumericDeviceOrder needs device2 chosen before device10, which plain text sorting would
// reverse. Labels become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Sysfs, IioAccelerometerCases,
    testing::Values(
        SysfsCase{"SharedScale", flat(dev0), Expected{0, -18 * perCount, 1024 * perCount}},
        SysfsCase{"ScaleInG", accelerometer(dev0, "1", "0", "0", QByteArray::number(g, 'f', 5)),
                  Expected{1, 0, 0}},
        SysfsCase{"PerAxisScaleWinsOverShared",
                  with(flat(dev0), {{dev0 + "/in_accel_z_scale", "0.02"}}),
                  Expected{0, -18 * perCount, 1024 * 0.02 / g}},
        SysfsCase{"PerAxisScalesOnly",
                  without(with(flat(dev0), {{dev0 + "/in_accel_x_scale", "0.1"},
                                            {dev0 + "/in_accel_y_scale", "0.1"},
                                            {dev0 + "/in_accel_z_scale", "0.1"}}),
                          dev0 + "/in_accel_scale"),
                  Expected{0, -1.8 / g, 102.4 / g}},
        SysfsCase{"OffsetBeforeScale", with(flat(dev0), {{dev0 + "/in_accel_offset", "24"}}),
                  Expected{24 * perCount, 6 * perCount, 1048 * perCount}},
        SysfsCase{"WhitespaceAroundNumbers",
                  accelerometer(dev0, "  -512 \n", "\t0\n", "1024", " 0.009576806\n"),
                  Expected{-512 * perCount, 0, 1024 * perCount}},
        SysfsCase{
            "MountMatrixTurnsAxes",
            with(flat(dev0), {{dev0 + "/in_accel_mount_matrix", "0, 1, 0; -1, 0, 0; 0, 0, 1\n"}}),
            Expected{-18 * perCount, 0, 1024 * perCount}},
        SysfsCase{"UnreadableMountMatrixKeepsSensorAxes",
                  with(flat(dev0), {{dev0 + "/mount_matrix", "upside down"}}),
                  Expected{0, -18 * perCount, 1024 * perCount}},
        SysfsCase{"NoScale", without(flat(dev0), dev0 + "/in_accel_scale"), std::nullopt},
        SysfsCase{"ZeroScale", with(flat(dev0), {{dev0 + "/in_accel_scale", "0"}}), std::nullopt},
        SysfsCase{"GarbageScale", with(flat(dev0), {{dev0 + "/in_accel_scale", "fast"}}),
                  std::nullopt},
        SysfsCase{"GarbageRaw", with(flat(dev0), {{dev0 + "/in_accel_y_raw", "12abc"}}),
                  std::nullopt},
        SysfsCase{"EmptyRaw", with(flat(dev0), {{dev0 + "/in_accel_x_raw", ""}}), std::nullopt},
        SysfsCase{"GarbageOffset", with(flat(dev0), {{dev0 + "/in_accel_offset", "n/a"}}),
                  std::nullopt},
        SysfsCase{"MissingAxis", without(flat(dev0), dev0 + "/in_accel_z_raw"), std::nullopt},
        SysfsCase{"NoDevices", {{"trigger0/name", "sysfstrig0"}}, std::nullopt},
        SysfsCase{"DeviceWithoutAccelChannels",
                  {{dev0 + "/name", "gyro"},
                   {dev0 + "/in_anglvel_x_raw", "5"},
                   {dev0 + "/in_anglvel_scale", "0.001"},
                   {dev1 + "/in_illuminance_raw", "300"}},
                  std::nullopt},
        SysfsCase{"SkipsNonAccelerometersForTheNext",
                  with(flat(dev2),
                       {{dev0 + "/in_anglvel_x_raw", "5"}, {dev1 + "/in_illuminance_raw", "300"}}),
                  Expected{0, -18 * perCount, 1024 * perCount}, "iio:device2"},
        SysfsCase{"SkipsABrokenAccelerometerForTheNext",
                  with(accelerometer(dev1, "1", "2", "3", "garbage"), flat(dev2)),
                  Expected{0, -18 * perCount, 1024 * perCount}, "iio:device2"},
        SysfsCase{"NumericDeviceOrder", with(accelerometer(dev10, "1", "1", "1", "1"), flat(dev2)),
                  Expected{0, -18 * perCount, 1024 * perCount}, "iio:device2"}),
    [](const testing::TestParamInfo<SysfsCase>& info) { return std::string(info.param.label); });

// The files change under a sensor that was started once. Values must not be cached from the start,
// and a failed reading must not stop later ones.
TEST(IioAccelerometerTest, EveryReadingIsFreshAndAFailedOneIsReported)
{
    FakeSysfs sysfs(flat(dev0));
    IioAccelerometer sensor(sysfs.root());
    ASSERT_TRUE(sensor.start());
    EXPECT_EQ(sensor.name(), QStringLiteral("lis3lv02d"));

    sysfs.write(dev0 + "/in_accel_x_raw", "512\n");
    // 512 counts are about 0.5 g. A missing reading becomes a default sample here instead of
    // throwing.
    EXPECT_NEAR(sensor.readSample().value_or(MotionSample{}).x, 512 * perCount, 1e-5);

    sysfs.write(dev0 + "/in_accel_y_raw", "garbage\n");
    EXPECT_FALSE(sensor.readSample().has_value());

    // The y channel is mended before z is removed, so the next failure can come only from the
    // missing file.
    sysfs.write(dev0 + "/in_accel_y_raw", "-18\n");
    sysfs.remove(dev0 + "/in_accel_z_raw"); // the device went away
    EXPECT_FALSE(sensor.readSample().has_value());

    // Once the file is back the same sensor reads again, without another start().
    sysfs.write(dev0 + "/in_accel_z_raw", "1024\n");
    EXPECT_TRUE(sensor.readSample().has_value());
}

// The factory looks where the environment says, else in sysfs, and says what it took or
// where it looked in vain.
TEST(MotionSensorFactoryTest, TakesTheAccelerometerWhereTheEnvironmentSays)
{
    FakeSysfs sysfs(flat(dev0));
    qputenv("VELMORA_IIO_ROOT", sysfs.root().toLocal8Bit());
    const MotionSensorFactory::Environment fromEnvironment =
        MotionSensorFactory::currentEnvironment();
    // Unset before the first assertion, so a failure cannot leave the variable to later tests. The
    // second call to currentEnvironment() also needs it gone to show the default path.
    qunsetenv("VELMORA_IIO_ROOT");
    EXPECT_EQ(fromEnvironment.iioRoot, sysfs.root());
    EXPECT_EQ(MotionSensorFactory::currentEnvironment().iioRoot,
              QStringLiteral("/sys/bus/iio/devices"));

    const MotionSensorFactory::Choice found = MotionSensorFactory::create(fromEnvironment);
    // Fatal, because the backend is dereferenced below. It gives a reading without a start() here,
    // so the factory has to hand it over already started.
    ASSERT_NE(found.backend, nullptr) << found.reason.toStdString();
    EXPECT_TRUE(found.backend->readSample().has_value());
    EXPECT_TRUE(found.reason.contains(sysfs.root() + "/" + dev0)) << found.reason.toStdString();

    // This folder is never created, so the factory is given a root that does not exist.
    const QString nowhere = sysfs.root() + "/nowhere";
    const MotionSensorFactory::Choice none = MotionSensorFactory::create({nowhere});
    EXPECT_EQ(none.backend, nullptr);
    EXPECT_EQ(none.reason, "none: no accelerometer answers in " + nowhere);
}

// The tree is complete and would be accepted, so the missing start() is the only reason for
// getting no reading.
TEST(IioAccelerometerTest, NotStartedGivesNoReading)
{
    FakeSysfs sysfs(flat(dev0));
    IioAccelerometer sensor(sysfs.root());
    EXPECT_FALSE(sensor.readSample().has_value());
}

// With a scale of 0.01 the raw values come to about 0.102, 0.204 and 1.020 g. After subtracting
// the offsets they are about 0.052, 0.704 and 0.020 g; the negative y offset raises its axis.
TEST(MotionCalibrationTest, OffsetsComeOffEveryReading)
{
    FakeSysfs sysfs(accelerometer(dev0, "100", "200", "1000", "0.01"));
    IioAccelerometer sensor(sysfs.root());
    ASSERT_TRUE(sensor.start());
    ASSERT_TRUE(
        sensor.loadCalibration(QVariantMap{{"offsetX", 0.05}, {"offsetY", -0.5}, {"offsetZ", 1}}));

    // The files do not change between the two reads, so the samples differ by the calibration
    // alone.
    const MotionSample measured = sensor.readUncalibratedSample().value();
    const MotionSample calibrated = sensor.readSample().value();
    EXPECT_NEAR(calibrated.x, measured.x - 0.05, 1e-6);
    EXPECT_NEAR(calibrated.y, measured.y + 0.5, 1e-6);
    EXPECT_NEAR(calibrated.z, measured.z - 1.0, 1e-6);

    // The stored form must be readable again and give back the same offsets, including the z value
    // that was passed in as a whole number.
    const MotionCalibration stored =
        MotionCalibration::fromVariantMap(sensor.storedCalibration()).value();
    EXPECT_EQ(stored, (MotionCalibration{0.05, -0.5, 1.0}));
}

TEST(MotionCalibrationTest, UnreadableCalibrationIsRefusedAndTheCurrentOneStays)
{
    FakeSysfs sysfs(flat(dev0));
    IioAccelerometer sensor(sysfs.root());
    // Set to values different from zero, so that a refused load which reset or partly overwrote
    // the calibration would show. No start() is needed for calibration.
    sensor.setCalibration({0.1, 0.2, 0.3});
    const QVariantMap unreadable[] = {
        {},
        {{"offsetX", 0.1}, {"offsetY", 0.2}},
        {{"offsetX", "0.1"}, {"offsetY", 0.2}, {"offsetZ", 0.3}},
        {{"offsetX", std::nan("")}, {"offsetY", 0.2}, {"offsetZ", 0.3}},
        {{"offsetX", 0.1}, {"offsetY", INFINITY}, {"offsetZ", 0.3}},
        {{"offsetX", 0.1}, {"offsetY", 0.2}, {"offsetZ", QVariantList{0.3}}},
    };
    // Loading is all or nothing. An empty map, a missing axis, a number held as text, NaN,
    // infinity and a list are each refused, even where the other axes are good.
    for (const QVariantMap& stored : unreadable) {
        EXPECT_FALSE(sensor.loadCalibration(stored));
        EXPECT_EQ(sensor.calibration(), (MotionCalibration{0.1, 0.2, 0.3}));
    }
    // Whole numbers are numbers too (a hand-edited settings file).
    EXPECT_TRUE(sensor.loadCalibration({{"offsetX", 0}, {"offsetY", 0}, {"offsetZ", 1}}));
    EXPECT_EQ(sensor.calibration(), (MotionCalibration{0, 0, 1}));
}

TEST(MotionSensorTest, CalibratedReadingsPassFailuresOn)
{
    FakeMotionSensor sensor;
    ASSERT_TRUE(sensor.start());
    sensor.setCalibration({0.01, 0.02, 1.0});
    // Samples come out in the order they were queued: first a good one, then a failure.
    sensor.queue(MotionSample{0.06f, 0.40f, 1.05f});
    sensor.queue(std::nullopt);

    const MotionSample calibrated = sensor.readSample().value();
    EXPECT_FLOAT_EQ(calibrated.x, 0.05f);
    EXPECT_FLOAT_EQ(calibrated.y, 0.38f);
    // A tolerance replaces the float comparison here. 1.05f is stored in steps of about 1.2e-7,
    // and after subtracting 1 that error is larger than EXPECT_FLOAT_EQ allows near 0.05.
    EXPECT_NEAR(calibrated.z, 0.05f, 1e-6);
    EXPECT_FALSE(sensor.readSample().has_value()); // a failed reading stays a failure
    EXPECT_FALSE(sensor.readSample().has_value()); // and so does an empty queue
}
