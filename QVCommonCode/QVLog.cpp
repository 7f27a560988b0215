/*
 * Turns a printf-style format and a list of QVariants into one log line and masks the known
 * secrets in it before it reaches the system log. QVLogv asks QVShouldLog, QVLogFormat hands each
 * conversion with its argument to formatOne, and boundedAndConcealed masks and shortens the
 * finished text. The cached setting and the list of secrets are shared by the whole process. A
 * secret must be given to QVLogConceal before a line that holds it is logged, as lines already
 * written are not changed.
 */
#include "QVLog.h"

#include "QVConcealedSecret.h"
#include "SettingsStore.h"
#include "SystemLog.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace qvlog_detail {
bool g_settingRead = false;
bool g_enabled = false;

bool readSetting()
{
    // Set before the store is asked, so that a log call made during the lookup finds the setting
    // read and off instead of starting the lookup again.
    g_settingRead = true;
    g_enabled =
        velmora::SettingsStore::defaults().value(QStringLiteral("QVLoggingEnabled")).toBool();
    return g_enabled;
}
} // namespace qvlog_detail

namespace {

constexpr qsizetype MinimumConcealedLength = 4;
const QString Mask = QStringLiteral("********");

QList<QVConcealedSecret>& concealedSecrets()
{
    static QList<QVConcealedSecret> secrets;
    return secrets;
}

QString description(const QVariant& value, int depth);

bool needsQuotes(const QString& text)
{
    if (text.isEmpty())
        return true;
    for (QChar c : text) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'.')
            return true;
    }
    return false;
}

QString quotedIfNeeded(const QString& text)
{
    if (!needsQuotes(text))
        return text;
    QString escaped = text;
    // Backslashes are doubled first; done second, this would also double the ones put before the
    // quotes. So a"b becomes "a\"b".
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

QString indent(int depth)
{
    return QString(depth * 4, u' ');
}

// Dictionaries and lists read as the platform's property-list descriptions did.
QString description(const QVariant& value, int depth)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("(null)");
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QString text = QStringLiteral("{\n");
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // A string inside a dictionary or list is quoted where needed, while one given
            // straight to "%@" reaches the default case below and stays bare.
            text +=
                indent(depth + 1) + quotedIfNeeded(it.key()) + QStringLiteral(" = ") +
                (it.value().typeId() == QMetaType::QString ? quotedIfNeeded(it.value().toString())
                                                           : description(it.value(), depth + 1)) +
                QStringLiteral(";\n");
        }
        return text + indent(depth) + u'}';
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        QStringList items;
        for (const QVariant& item : list) {
            items << indent(depth + 1) + (item.typeId() == QMetaType::QString
                                              ? quotedIfNeeded(item.toString())
                                              : description(item, depth + 1));
        }
        return QStringLiteral("(\n") + items.join(QStringLiteral(",\n")) + u'\n' + indent(depth) +
               u')';
    }
    case QMetaType::Bool:
        // QVariant's own conversion to text would give true or false.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

struct Conversion
{
    QByteArray spec; // flags, width and precision, without length modifiers
    // Stays 0 when the format ends before the conversion's letter.
    char type = 0;
};

// Reads one conversion after its '%'; answers how many characters it took.
qsizetype readConversion(const char* text, Conversion* conversion)
{
    qsizetype i = 0;
    // std::strchr also finds the terminating zero of its list, so text[i] is tested first; without
    // that the loop would run past the end of the format.
    while (text[i] && std::strchr("-+ #0", text[i]))
        conversion->spec += text[i++];
    while (text[i] >= '0' && text[i] <= '9')
        conversion->spec += text[i++];
    if (text[i] == '.') {
        conversion->spec += text[i++];
        while (text[i] >= '0' && text[i] <= '9')
            conversion->spec += text[i++];
    }
    while (text[i] && std::strchr("hlqLzjt", text[i]))
        ++i; // the argument's own type decides
    conversion->type = text[i];
    // The terminating zero is not counted, so the caller's pointer does not move beyond it.
    return text[i] ? i + 1 : i;
}

// Width and the "-" flag of a "%s" conversion; precision cuts the text.
QString padded(QString text, const QByteArray& spec)
{
    const bool left = spec.contains('-');
    QByteArray digits = spec;
    // With the flags gone, "-10.3" leaves "10.3": the text is cut to 3 characters and then padded
    // to 10. A 0 flag may stay, as toInt reads "010" as 10.
    digits.replace('-', "").replace('+', "").replace(' ', "").replace('#', "");
    const qsizetype point = digits.indexOf('.');
    if (point >= 0) {
        text.truncate(digits.mid(point + 1).toInt());
        digits.truncate(point);
    }
    const int width = digits.toInt();
    if (text.size() < width)
        return left ? text.leftJustified(width) : text.rightJustified(width);
    return text;
}

QString formatOne(const Conversion& conversion, const QVariant& argument)
{
    const QByteArray spec = '%' + conversion.spec;
    switch (conversion.type) {
    case '@':
        return description(argument, 0);
    case 'd':
    case 'i':
        // The length is fixed to "ll" to match the 64-bit value passed; the one in the caller's
        // format was dropped by readConversion. So "%5ld" is run as "%5lld".
        return QString::asprintf((spec + "lld").constData(), argument.toLongLong());
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        const QByteArray full = spec + "ll" + conversion.type;
        return QString::asprintf(full.constData(), argument.toULongLong());
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
        const QByteArray full = spec + conversion.type;
        return QString::asprintf(full.constData(), argument.toDouble());
    }
    case 'c':
        return QString(QChar(char16_t(argument.toUInt())));
    case 's':
    case 'S':
        return padded(description(argument, 0), conversion.spec);
    // An unknown letter writes nothing, yet QVLogFormat still counts an argument as used for it.
    default:
        return {};
    }
}

QString concealed(QString line)
{
    for (const QVConcealedSecret& secret : std::as_const(concealedSecrets()))
        line = secret.masked(line, Mask);
    return line;
}

// The line as it may be written: secrets masked, and no longer than the cap, with a note
// of what was cut. Masking reads only a little past the cap, yet far enough to see
// whole every form of a secret that starts before it.
QString boundedAndConcealed(QString line)
{
    const qsizetype length = line.size();
    if (length <= QVMaximumLogLineLength)
        return concealed(line);
    qsizetype reach = 0;
    for (const QVConcealedSecret& secret : std::as_const(concealedSecrets()))
        reach = std::max(reach, secret.longestForm());
    // With a longest form of 40 characters, 16424 are kept: a secret that starts at 16380 is still
    // whole when it is masked, though the cap falls inside it.
    line.truncate(QVMaximumLogLineLength + reach);
    line = concealed(line);
    line.truncate(QVMaximumLogLineLength);
    return line + QStringLiteral(" [cut: the first %1 of %2 characters]")
                      .arg(QVMaximumLogLineLength)
                      .arg(length);
}

} // namespace

QString QVLogFormat(const char* format, const QVariantList& arguments)
{
    QByteArray literal;
    QString line;
    qsizetype next = 0;
    const auto flushLiteral = [&] {
        // Literal bytes are decoded as a whole run, as a UTF-8 character of several bytes would be
        // spoiled if it were converted byte by byte.
        line += QString::fromUtf8(literal);
        literal.clear();
    };
    for (const char* p = format; p && *p;) {
        if (*p != '%') {
            literal += *p++;
            continue;
        }
        if (p[1] == '%') {
            literal += '%';
            p += 2;
            continue;
        }
        Conversion conversion;
        p += 1 + readConversion(p + 1, &conversion);
        flushLiteral();
        // The format ended inside a conversion: "done 50%" writes "done 50".
        if (conversion.type == 0)
            break;
        // A missing argument is the caller's fault; it writes nothing.
        if (next < arguments.size())
            line += formatOne(conversion, arguments.at(next));
        ++next;
    }
    flushLiteral();
    return line;
}

void QVLogv(const char* format, const QVariantList& arguments)
{
    if (!QVShouldLog())
        return;
    // Masking comes after formatting so that it also sees secrets that came in through the
    // arguments.
    velmora::systemLog(boundedAndConcealed(QVLogFormat(format, arguments)));
}

void QVLogConceal(const QString& secret)
{
    if (secret.size() < MinimumConcealedLength || !QVShouldLog())
        return;
    QList<QVConcealedSecret>& secrets = concealedSecrets();
    // A secret given again must not lengthen the list, as each logged line is searched once for
    // every entry.
    if (std::none_of(secrets.cbegin(), secrets.cend(),
                     [&](const QVConcealedSecret& known) { return known.secret() == secret; }))
        secrets.append(QVConcealedSecret(secret));
}

void QVLogResetForTesting()
{
    qvlog_detail::g_settingRead = false;
    qvlog_detail::g_enabled = false;
    concealedSecrets().clear();
}
