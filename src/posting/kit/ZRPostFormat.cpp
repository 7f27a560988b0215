/*
 * Formats the note, hours and date texts of posts independently of the user's locale. The date
 * formatter copies plain characters, and replaces each percent sign and the letter after it with a
 * part of the date.
 */
#include "ZRPostFormat.h"

#include <QHash>
#include <QLocale>

QString ZRPostFormat::noteFromTemplate(const QString& title, const QString& timeString)
{
    QString note = title;
    return note.replace(QStringLiteral("%@"), timeString);
}

QString ZRPostFormat::hoursFromSeconds(std::uint64_t seconds)
{
    // The cast keeps the fraction, which an integer division would drop: 1 second gives
    // "0.000278". asprintf() writes a decimal point in every locale.
    return QString::asprintf("%f", double(seconds) / 3600.0);
}

QString ZRPostFormat::dateWithCalendarFormat(const QDate& date, const QString& calendarFormat)
{
    // strftime's letters and the Qt patterns that write the same, in English.
    static const QHash<QChar, QString> patterns{
        {u'a', QStringLiteral("ddd")}, {u'A', QStringLiteral("dddd")},
        {u'b', QStringLiteral("MMM")}, {u'B', QStringLiteral("MMMM")},
        {u'd', QStringLiteral("dd")},  {u'm', QStringLiteral("MM")},
        {u'y', QStringLiteral("yy")},  {u'Y', QStringLiteral("yyyy")},
    };
    const QLocale english = QLocale::c();
    QString text;
    for (qsizetype i = 0; i < calendarFormat.size(); ++i) {
        const QChar c = calendarFormat.at(i);
        // A percent sign at the very end has no letter after it and is copied as it is, which
        // keeps the read below in range.
        if (c != u'%' || i + 1 == calendarFormat.size()) {
            text += c;
            continue;
        }
        // Takes the letter as well, so "%%d" gives "%d" and no day. For 5 February 2010 "%e/%j"
        // gives "5/036", and an unknown pair such as "%H" stays "%H".
        const QChar letter = calendarFormat.at(++i);
        if (patterns.contains(letter))
            text += english.toString(date, patterns.value(letter));
        else if (letter == u'e')
            text += QString::number(date.day());
        else if (letter == u'j')
            text += QString::asprintf("%03d", date.dayOfYear());
        else if (letter == u'%')
            text += u'%';
        else
            text += u'%' + QString(letter);
    }
    return text;
}
