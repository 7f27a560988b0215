/*
 * Describes settings as table rows and converts their values between command-line words and stored
 * variants. entries() builds the list afresh on each call, fixed rows first and then those
 * declared by the plug-ins that ZRPosting::pluginsFound() answers, and both key lookups walk that
 * list. The entry that entryForKey() returns steers parse(), which turns words into a value to
 * store, and describe(), which turns a stored value back into lines. Both switch on the entry's
 * kind, and nothing is remembered between calls.
 */
#include "VelmoraDefaultsCatalog.h"

#include "ZRDefaultsKeys.h"
#include "ZRHTTPAddress.h"
#include "ZRPosting.h"

#include <QLocale>

#include <cmath>

namespace {

// An idle limit longer than a week never comes into play; 0 turns the check off.
constexpr double kLongestIdleMinutes = 7 * 24 * 60;

// Settings that Velmora writes itself, from its windows and menus.
QStringList keptByVelmora()
{
    // entryForKey() consults this list only after the known entries, so it never blocks a key
    // found there; it just selects the wording of the refusal.
    return {QVTaskDataDefaultsKey,
            QVUsesTreeModelDefaultsKey,
            QVLegacyTasksDefaultsKey,
            QVLastTaskIndexDefaultsKey,
            QVLastTaskNameDefaultsKey,
            QVDontShowIconInDockDefaultsKey,
            QVShakingDisabledDefaultsKey,
            QVResetTimerUponPostingDefaultsKey,
            QVDontShowPostingConfirmationDefaultsKey,
            QVKeyboardShortcutDefaultsKey,
            QVCheckForUpdatesAtStartDefaultsKey};
}

// The word is trimmed and lower-cased first, so " YES " gives true. An unknown word gives null
// rather than false, which lets parse() refuse it.
std::optional<bool> booleanFromWord(const QString& word)
{
    const QString w = word.trimmed().toLower();
    if (w == QLatin1String("true") || w == QLatin1String("yes") || w == QLatin1String("on") ||
        w == QLatin1String("1"))
        return true;
    if (w == QLatin1String("false") || w == QLatin1String("no") || w == QLatin1String("off") ||
        w == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Goes by the stored type, not by whether a conversion would work: the string "5" and a Bool both
// fail here.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A Double fails even when it holds a whole number such as 3.0, so describe() reports it as not
// fitting an Integer entry.
bool isInteger(const QVariant& value)
{
    return isNumber(value) && value.typeId() != QMetaType::Double &&
           value.typeId() != QMetaType::Float;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QList<VelmoraDefaultsCatalog::Entry> VelmoraDefaultsCatalog::entries()
{
    QList<Entry> list{
        {QVIdleTimeDefaultsKey, Kind::Minutes,
         QStringLiteral("minutes of idle time after which Velmora asks what to do with it; "
                        "0 turns the idle check off"),
         5, false},
        {QVDontDrawSecondsDefaultsKey, Kind::Boolean,
         QStringLiteral("the tray pill shows hours and minutes only"), false, true},
        {QVTimerSizeDefaultsKey, Kind::Integer,
         QStringLiteral("size of the tray pill: 0 small, any other number large"), 0, false},
        {QVPostMethodsDefaultsKey, Kind::Names,
         QStringLiteral("the posting methods offered in the project sheet, in this order; "
                        "unset: every installed one"),
         QVariant(), true},
        {QVLoggingEnabledDefaultsKey, Kind::Boolean,
         QStringLiteral("Velmora writes its debug log (standard error and the system log)"), false,
         true},
    };
    for (const ZRPluginMetadata& plugin : ZRPosting::pluginsFound()) {
        for (const ZRDeclaredSetting& setting : plugin.settings) {
            // Every declared kind other than the exact word HostName becomes Text, for which
            // parse() accepts any single word.
            const Kind kind =
                setting.kind == QLatin1String("HostName") ? Kind::HostName : Kind::Text;
            list.append({setting.key, kind, setting.meaning, setting.fallback, false});
        }
    }
    return list;
}

QStringList VelmoraDefaultsCatalog::serviceDomainKeys()
{
    QStringList keys;
    for (const Entry& entry : entries()) {
        // No general entry is a HostName, so these keys come from the plug-ins alone, in the order
        // they were found.
        if (entry.kind == Kind::HostName)
            keys.append(entry.key);
    }
    return keys;
}

std::optional<VelmoraDefaultsCatalog::Entry> VelmoraDefaultsCatalog::entryForKey(const QString& key,
                                                                                 QString* error)
{
    const QList<Entry> known = entries();
    for (const Entry& entry : known)
        if (entry.key == key)
            return entry;
    // Everything below only words the refusal, so a caller that passes no error string is done
    // here.
    if (!error)
        return std::nullopt;
    if (keptByVelmora().contains(key)) {
        *error = QStringLiteral("%1 is kept by Velmora itself (through its windows and menus); "
                                "`velmora defaults` handles only the settings Velmora never "
                                "writes.")
                     .arg(key);
        return std::nullopt;
    }
    // Exact matches have already returned, so a hit here differs from the given key only in its
    // letter case.
    for (const Entry& entry : known) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            *error = QStringLiteral("there is no setting %1; did you mean %2? (Keys are "
                                    "case-sensitive.)")
                         .arg(key, entry.key);
            return std::nullopt;
        }
    }
    *error = QStringLiteral("there is no setting %1. Known settings: %2.").arg(key, [&known] {
        // Called on the spot, while the captured list is still alive, and only when neither of the
        // more specific messages applied.
        QStringList keys;
        for (const Entry& entry : known)
            keys.append(entry.key);
        return keys.join(QStringLiteral(", "));
    }());
    return std::nullopt;
}

QString VelmoraDefaultsCatalog::kindDescription(Kind kind)
{
    switch (kind) {
    case Kind::Minutes:
        // The limit of 7 * 24 * 60 reads 10080 in the text, the same bound that parse() enforces.
        return QStringLiteral("a number of minutes from 0 to %1").arg(kLongestIdleMinutes);
    case Kind::Boolean:
        return QStringLiteral("true or false (also yes/no, on/off, 1/0)");
    case Kind::Integer:
        return QStringLiteral("a whole number");
    case Kind::Names:
        return QStringLiteral("one or more posting method names, each its own argument");
    case Kind::HostName:
        return QStringLiteral("a host name such as example.com (a port may follow, "
                              "example.com:8443; no https:// and no path)");
    case Kind::Text:
        return QStringLiteral("a text");
    }
    return {};
}

std::optional<QVariant> VelmoraDefaultsCatalog::parse(const Entry& entry, const QStringList& words,
                                                      QString* error, QStringList* notes)
{
    // The shared way out for a misfit: it builds the message from the entry's kind and answers
    // null, so each case can return it directly. The given text is inserted as it is, so callers
    // add quotes themselves.
    auto refuse = [&](const QString& given) -> std::optional<QVariant> {
        if (error)
            *error = QStringLiteral("%1 takes %2; %3 is not one.")
                         .arg(entry.key, kindDescription(entry.kind), given);
        return std::nullopt;
    };
    // Has to come before words.first() below, which needs a list that is not empty.
    if (words.isEmpty())
        return refuse(QStringLiteral("nothing"));
    // Only Names takes several words. For any other kind, the words 5 and 10 are refused together
    // as "5 10" (2 words).
    if (entry.kind != Kind::Names && words.size() > 1)
        return refuse(quoted(words.join(QLatin1Char(' '))) +
                      QStringLiteral(" (%1 words)").arg(words.size()));
    const QString word = words.first();

    switch (entry.kind) {
    case Kind::Minutes: {
        bool ok = false;
        // The C locale fixes the dot as decimal separator, so 2.5 reads the same whatever language
        // the system uses.
        const double minutes = QLocale::c().toDouble(word.trimmed(), &ok);
        // NaN makes both range comparisons false and would slip through them, so finiteness is
        // tested on its own. Both bounds, 0 and 10080, are themselves allowed.
        if (!ok || !std::isfinite(minutes) || minutes < 0 || minutes > kLongestIdleMinutes)
            return refuse(quoted(word));
        // Whole numbers are stored as integers and the rest as doubles: 5 and 5.0 both become the
        // integer 5, while 2.5 stays a double. describe() accepts either type for Minutes.
        if (minutes == std::trunc(minutes))
            return QVariant(qlonglong(minutes));
        return QVariant(minutes);
    }
    case Kind::Boolean: {
        const std::optional<bool> value = booleanFromWord(word);
        if (!value)
            return refuse(quoted(word));
        return QVariant(*value);
    }
    case Kind::Integer: {
        bool ok = false;
        // A number beyond the range of int clears ok and is refused. Negative numbers pass, and
        // the result is widened to a type that isInteger() accepts.
        const int value = word.trimmed().toInt(&ok, 10);
        if (!ok)
            return refuse(quoted(word));
        return QVariant(qlonglong(value));
    }
    case Kind::Names: {
        // Needed only for the remarks in *notes: a name missing from this list is still stored.
        QStringList installed;
        for (const ZRPluginMetadata& plugin : ZRPosting::pluginsFound())
            installed.append(plugin.postName);
        QVariantList names;
        for (const QString& given : words) {
            const QString name = given.trimmed();
            if (name.isEmpty())
                return refuse(QStringLiteral("an empty name"));
            // Names are compared after trimming but with their case kept, so "A" and " A " count
            // as the same name twice, while "A" and "a" do not.
            if (names.contains(name))
                return refuse(quoted(name) + QStringLiteral(" twice"));
            if (notes && !installed.contains(name))
                notes->append(QStringLiteral("\"%1\" is not one of the posting methods "
                                             "installed; it counts only once a plug-in of that "
                                             "name is installed.")
                                  .arg(name));
            names.append(name);
        }
        return QVariant(names);
    }
    case Kind::HostName: {
        // The trimmed form is what gets checked and stored, while a refusal quotes the word as it
        // was typed.
        const QString host = word.trimmed();
        if (!ZRHTTPAddress::isHostAndPort(host))
            return refuse(quoted(word));
        return QVariant(host);
    }
    case Kind::Text:
        // Stored exactly as given, outer spaces and an empty word included, unlike the trimmed
        // kinds above.
        return QVariant(word);
    }
    return std::nullopt;
}

QStringList VelmoraDefaultsCatalog::describe(const Entry& entry, const QVariant& value, bool* fits)
{
    bool ok = true;
    QStringList lines;
    switch (entry.kind) {
    case Kind::Minutes:
        // Integers and doubles both fit, since parse() stores either. The number is printed
        // through a double with up to 15 significant digits, so 5 gives 5 and 2.5 gives 2.5.
        ok = isNumber(value) && value.toDouble() >= 0;
        lines.append(isNumber(value) ? QLocale::c().toString(value.toDouble(), 'g', 15)
                                     : value.toString());
        break;
    case Kind::Boolean:
        ok = value.typeId() == QMetaType::Bool;
        lines.append(ok ? (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                        : value.toString());
        break;
    case Kind::Integer:
        ok = isInteger(value);
        lines.append(value.toString());
        break;
    case Kind::Names: {
        ok = value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
        const QVariantList items = value.toList();
        for (const QVariant& item : items) {
            // One item that is not a string makes ok false for good, but the remaining items still
            // get their lines.
            ok = ok && item.typeId() == QMetaType::QString;
            lines.append(item.toString());
        }
        // A value that converts to no items, such as a single string, is shown by its own text
        // instead. A stored empty list does fit and yields no lines at all.
        if (!ok && items.isEmpty())
            lines.append(value.toString());
        break;
    }
    case Kind::HostName:
    case Kind::Text:
        ok = value.typeId() == QMetaType::QString;
        lines.append(value.toString());
        break;
    }
    // A value of another kind that has no text of its own (a dictionary, data).
    if (!ok && lines.join(QString()).isEmpty())
        lines = QStringList{
            QStringLiteral("(a value of type %1)").arg(QString::fromLatin1(value.typeName()))};
    if (fits)
        *fits = ok;
    return lines;
}
