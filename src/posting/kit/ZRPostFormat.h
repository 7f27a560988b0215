#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

// Texts the plug-ins put into their posts, formatted the same way by all of them.
class ZRPostFormat
{
public:
    // The title with every "%@" replaced by the time string.
    static QString noteFromTemplate(const QString& title, const QString& timeString);
    // Seconds as hours, "%f": 5400 seconds give "1.500000".
    static QString hoursFromSeconds(std::uint64_t seconds);
    // A date in a calendar pattern of strftime's letters ("%a, %d %b %Y" gives
    // "Tue, 15 Dec 2009"), always with English names.
    static QString dateWithCalendarFormat(const QDate& date, const QString& calendarFormat);
};
