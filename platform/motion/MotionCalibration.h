#pragma once

#include "MotionSample.h"

#include <QVariantMap>

#include <optional>

namespace velmora {

// Offsets in g taken off every reading. The program keeps them in its settings as a
// dictionary {"offsetX", "offsetY", "offsetZ"} of numbers.
struct MotionCalibration
{
    double offsetX = 0.0;
    double offsetY = 0.0;
    double offsetZ = 0.0;

    // nullopt when a key is missing or is not a finite number.
    static std::optional<MotionCalibration> fromVariantMap(const QVariantMap& map);
    QVariantMap toVariantMap() const;

    MotionSample apply(const MotionSample& measured) const;

    friend bool operator==(const MotionCalibration&, const MotionCalibration&) = default;
};

} // namespace velmora
