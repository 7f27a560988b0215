#include "ZRTimeTransformer.h"

#include <iterator>

QString ZRTimeTransformer::stringFromSeconds(std::uint64_t seconds)
{
    // Written digit by digit: this runs every second all day, and number formatting
    // through the locale machinery cost more than the rest of the clock's tick.
    char16_t text[26];
    char16_t* end = text + std::size(text);
    char16_t* at = end;
    const auto twoDigits = [&at](unsigned value) {
        *--at = char16_t(u'0' + value % 10);
        *--at = char16_t(u'0' + value / 10);
    };
    twoDigits(unsigned(seconds % 60));
    *--at = u':';
    twoDigits(unsigned(seconds / 60 % 60));
    *--at = u':';
    std::uint64_t hours = seconds / 3600;
    do {
        *--at = char16_t(u'0' + hours % 10);
        hours /= 10;
    } while (hours > 0);
    if (end - at < 8) // at least two digits of hours
        *--at = u'0';
    return QString(reinterpret_cast<const QChar*>(at), end - at);
}

QString ZRTimeTransformer::transformedValue(const QVariant& seconds)
{
    return stringFromSeconds(seconds.isValid() ? seconds.toULongLong() : 0);
}
