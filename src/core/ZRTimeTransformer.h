#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>

// Seconds to the time text "hh:mm:ss": whole hours unwrapped (at least two digits),
// minutes and seconds modulo 60.
class ZRTimeTransformer
{
public:
    static QString stringFromSeconds(std::uint64_t seconds);
    // Reads the value as unsigned 64-bit seconds; an absent value reads as 0.
    static QString transformedValue(const QVariant& seconds);
};
