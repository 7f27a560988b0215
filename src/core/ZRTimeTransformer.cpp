#include "ZRTimeTransformer.h"

QString ZRTimeTransformer::stringFromSeconds(std::uint64_t seconds)
{
    const std::uint64_t hours = seconds / 3600;
    const unsigned minutes = static_cast<unsigned>((seconds / 60) % 60);
    const unsigned secs = static_cast<unsigned>(seconds % 60);
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

QString ZRTimeTransformer::transformedValue(const QVariant& seconds)
{
    return stringFromSeconds(seconds.isValid() ? seconds.toULongLong() : 0);
}
