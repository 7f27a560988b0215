/*
 * Converts calibration offsets to and from a settings dictionary and subtracts them from a
 * reading.
 */
#include "MotionCalibration.h"

#include <cmath>

namespace velmora {

namespace {

// Both directions use these keys; after a change to one, dictionaries stored earlier would be
// refused.
const QString offsetXKey = QStringLiteral("offsetX");
const QString offsetYKey = QStringLiteral("offsetY");
const QString offsetZKey = QStringLiteral("offsetZ");

std::optional<double> finiteNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        break;
    default:
        return std::nullopt; // text, data or nothing
    }
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

std::optional<MotionCalibration> MotionCalibration::fromVariantMap(const QVariantMap& map)
{
    const std::optional<double> x = finiteNumber(map.value(offsetXKey));
    const std::optional<double> y = finiteNumber(map.value(offsetYKey));
    const std::optional<double> z = finiteNumber(map.value(offsetZKey));
    // All three or none: a partial calibration is not filled up with zeros.
    if (!x || !y || !z)
        return std::nullopt;
    return MotionCalibration{*x, *y, *z};
}

QVariantMap MotionCalibration::toVariantMap() const
{
    return {{offsetXKey, offsetX}, {offsetYKey, offsetY}, {offsetZKey, offsetZ}};
}

MotionSample MotionCalibration::apply(const MotionSample& measured) const
{
    // Subtracts in double and narrows afterwards: z = 1.03 with offsetZ = 0.03 gives 1.0.
    return {float(measured.x - offsetX), float(measured.y - offsetY), float(measured.z - offsetZ)};
}

} // namespace velmora
