/*
 * Prepares an exception for reading by a user: the fields become label and value pairs in a fixed
 * order, and the symbols become numbered lines. It changes nothing in the exception, so the report
 * that is sent keeps its raw keys and values.
 */
#include "QVReadableException.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace {

// Uses the reporter class's name as context, so these texts share its translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("QVExceptionReporter", text);
}

QString labelFor(const QString& key)
{
    if (key == QLatin1String("crashed"))
        return tr("When");
    if (key == QLatin1String("signal"))
        return tr("Signal");
    if (key == QLatin1String("address"))
        return tr("Fault address");
    // An unknown key is shown with a capital first letter, "device" as "Device"; an empty key has
    // no first letter to change.
    QString label = key;
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    return label;
}

QString valueFor(const QString& key, const QVariant& value)
{
    const QString text = value.toString();
    if (key == QLatin1String("crashed")) {
        const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
        // A time that cannot be parsed is shown as it was stored.
        if (time.isValid())
            return QLocale::system().toString(time, QLocale::LongFormat);
    }
    return text;
}

} // namespace

QList<QVReadableField> QVReadableExceptionFields(const QVExceptionInfo& exception)
{
    QList<QVReadableField> fields;
    fields.append({tr("What happened"), exception.reason.isEmpty() ? tr("No description was given.")
                                                                   : exception.reason});
    fields.append({tr("Type"), exception.name});
    // The time first: it is what a user recognises.
    if (exception.userInfo.contains(QStringLiteral("crashed")))
        fields.append({labelFor(QStringLiteral("crashed")),
                       valueFor(QStringLiteral("crashed"),
                                exception.userInfo.value(QStringLiteral("crashed")))});
    for (auto it = exception.userInfo.cbegin(); it != exception.userInfo.cend(); ++it) {
        // Already added above, so it is skipped here to avoid a second row.
        if (it.key() != QLatin1String("crashed"))
            fields.append({labelFor(it.key()), valueFor(it.key(), it.value())});
    }
    return fields;
}

QString QVReadableStack(const QStringList& symbols)
{
    QStringList lines;
    // Numbers are padded to the width of the largest: with 12 frames the width is 2, so 1 is set
    // under the tens column's blank and the names line up.
    const int width = int(QString::number(symbols.size()).size());
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        const QString symbol =
            symbols.at(i).isEmpty() ? tr("(a function without a name)") : symbols.at(i);
        lines.append(QStringLiteral("%1  %2").arg(i + 1, width).arg(symbol));
    }
    return lines.join(u'\n');
}
