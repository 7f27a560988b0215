/*
 * Finds an accelerometer among the device folders under a root and turns its raw counts into g in
 * the computer's axes. start() tries the folders in numeric order and stops at the first one that
 * open() accepts. open() gathers paths, scales, offsets and the mount matrix into locals, then
 * stores them and proves them with a real reading. Later readings fetch just the three raw files
 * and reuse the stored factors, so a change to scale or offset in sysfs is seen after the next
 * start().
 */
#include "IioAccelerometer.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The order fixes the indices used throughout: 0, 1 and 2 are x, y and z in _axes, in the matrix
// and in the sample.
const char* const axisNames[] = {"x", "y", "z"};

// The whole of a small sysfs attribute, or nothing when it cannot be read.
std::optional<QByteArray> readAttribute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Attributes end in a line break, which trimmed() removes. An empty file counts as unreadable,
    // so callers need not tell the two apart.
    const QByteArray text = file.read(256).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<qlonglong> readInteger(const QString& path)
{
    const std::optional<QByteArray> text = readAttribute(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // The whole text must be an integer: "-512" passes, "12.5" and "12 mg" do not.
    const qlonglong value = text->toLongLong(&ok);
    return ok ? std::optional<qlonglong>(value) : std::nullopt;
}

std::optional<double> readNumber(const QString& path)
{
    const std::optional<QByteArray> text = readAttribute(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok); // sysfs numbers use a dot whatever the locale
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// "x1, y1, z1; x2, y2, z2; x3, y3, z3": row i gives output axis i from the sensor's axes.
std::optional<std::array<std::array<double, 3>, 3>> parseMountMatrix(const QByteArray& text)
{
    // A trailing semicolon yields a fourth, empty row, and the text is refused.
    const QList<QByteArray> rows = text.split(';');
    if (rows.size() != 3)
        return std::nullopt;
    std::array<std::array<double, 3>, 3> matrix{};
    for (int row = 0; row < 3; ++row) {
        const QList<QByteArray> cells = rows[row].split(',');
        if (cells.size() != 3)
            return std::nullopt;
        for (int column = 0; column < 3; ++column) {
            bool ok = false;
            matrix[row][column] = cells[column].trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(matrix[row][column]))
                return std::nullopt;
        }
    }
    return matrix;
}

// The receiver may be empty, as it is by default in start(), and calling an empty std::function
// throws.
void say(const MotionSensor::LogReceiver& log, const QString& line)
{
    if (log)
        log(line);
}

} // namespace

IioAccelerometer::IioAccelerometer(const QString& root) : _root(root) {}

bool IioAccelerometer::start(const LogReceiver& log)
{
    // An empty _device makes readings return nothing, so a restart that finds no sensor does not
    // go on reading the former one.
    _device.clear();
    _name.clear();
    // A plain prefix rather than a name filter: the sensor starts with the program, and a
    // filter would bring in the regular expression engine for it.
    const QLatin1String prefix("iio:device");
    QStringList devices;
    for (const QString& entry : QDir(_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.startsWith(prefix))
            devices.append(entry);
    }
    // iio:device2 before iio:device10.
    const auto number = [&](const QString& device) { return device.mid(prefix.size()).toInt(); };
    // A suffix that is no number gives 0 in toInt() and sorts with device 0.
    std::sort(devices.begin(), devices.end(),
              [&](const QString& a, const QString& b) { return number(a) < number(b); });
    for (const QString& device : std::as_const(devices)) {
        if (open(_root + QLatin1Char('/') + device, log))
            return true;
    }
    say(log, QStringLiteral("No accelerometer found in %1.").arg(_root));
    return false;
}

// Returns false for a device that cannot be used, and start() then goes on to the next one. The
// fields stay untouched until the whole description has been read.
bool IioAccelerometer::open(const QString& device, const LogReceiver& log)
{
    const QDir folder(device);
    const QString sharedScale = folder.filePath(QStringLiteral("in_accel_scale"));
    const QString sharedOffset = folder.filePath(QStringLiteral("in_accel_offset"));
    std::array<Axis, 3> axes;
    for (int i = 0; i < 3; ++i) {
        const QString axis = QString::fromLatin1(axisNames[i]);
        axes[i].rawPath = folder.filePath(QStringLiteral("in_accel_%1_raw").arg(axis));
        if (!QFile::exists(axes[i].rawPath))
            return false; // not an accelerometer (a gyroscope, a light sensor, ...)

        const QString axisScale = folder.filePath(QStringLiteral("in_accel_%1_scale").arg(axis));
        // A file for the single axis wins over the shared one. If it exists but cannot be read,
        // the shared value does not stand in for it and the device is refused.
        const std::optional<double> scale =
            readNumber(QFile::exists(axisScale) ? axisScale : sharedScale);
        if (!scale || *scale == 0.0) {
            // Without a scale the unit of the raw numbers is unknown.
            say(log,
                QStringLiteral("%1: no usable scale for the %2 axis; not used.").arg(device, axis));
            return false;
        }
        axes[i].scale = *scale;

        const QString axisOffset = folder.filePath(QStringLiteral("in_accel_%1_offset").arg(axis));
        const QString offsetPath = QFile::exists(axisOffset) ? axisOffset : sharedOffset;
        // An offset is optional: without a file it stays 0. A file that is there but unreadable
        // refuses the device, since the readings would be shifted by an unknown amount.
        if (QFile::exists(offsetPath)) {
            const std::optional<double> offset = readNumber(offsetPath);
            if (!offset) {
                say(log, QStringLiteral("%1: unreadable offset for the %2 axis; not used.")
                             .arg(device, axis));
                return false;
            }
            axes[i].offset = *offset;
        }
    }

    // The identity matrix leaves the sensor's axes as they are when the device gives no usable
    // matrix.
    std::array<std::array<double, 3>, 3> mountMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (const char* attribute : {"in_accel_mount_matrix", "mount_matrix"}) {
        const std::optional<QByteArray> text =
            readAttribute(folder.filePath(QString::fromLatin1(attribute)));
        if (!text)
            continue;
        if (const auto matrix = parseMountMatrix(*text))
            mountMatrix = *matrix;
        else
            say(log, QStringLiteral("%1: unreadable mount matrix \"%2\"; the sensor's own axes "
                                    "are used.")
                         .arg(device, QString::fromLatin1(*text)));
        // The first attribute with any text decides, even when that text does not parse; the
        // second name is tried just when the first is absent, empty or unreadable.
        break;
    }

    // These must be set before the trial reading, which works from the fields. If it fails,
    // clearing _device is enough to disable them.
    _axes = axes;
    _mountMatrix = mountMatrix;
    _device = device;
    if (!readUncalibratedSample()) {
        say(log, QStringLiteral("%1: the accelerometer could not be read; not used.").arg(device));
        _device.clear();
        return false;
    }
    // Without a name attribute the folder's own name serves, such as "iio:device0".
    _name = QString::fromUtf8(
        readAttribute(folder.filePath(QStringLiteral("name"))).value_or(folder.dirName().toUtf8()));
    say(log, QStringLiteral("Using the accelerometer %1 (%2).").arg(_name, device));
    return true;
}

QString IioAccelerometer::name() const
{
    return _name;
}

std::optional<MotionSample> IioAccelerometer::readUncalibratedSample()
{
    if (_device.isEmpty())
        return std::nullopt;
    std::array<double, 3> sensor{};
    for (int i = 0; i < 3; ++i) {
        // One unreadable axis drops the whole sample, so a reading never mixes fresh values with
        // zeros.
        const std::optional<qlonglong> raw = readInteger(_axes[i].rawPath);
        if (!raw)
            return std::nullopt;
        // For example raw 1000, offset 0 and scale 0.00980665 give 9.80665 m/s², which is 1 g.
        sensor[i] = (double(*raw) + _axes[i].offset) * _axes[i].scale / standardGravity;
    }
    // Starts at zero because the loop adds up products. With a first matrix row of "0, -1, 0", a
    // sensor reading of (0, 1, 0) gives x = -1.
    std::array<double, 3> device{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            device[row] += _mountMatrix[row][column] * sensor[column];
    return MotionSample{float(device[0]), float(device[1]), float(device[2])};
}

} // namespace velmora
