/*
 * Reads, stores or removes one setting directly in the settings file, with the catalog deciding
 * which keys exist and which values fit. The checks run from cheap to costly: the shape of the
 * command, the key, whether the file can be read, and for a write the value, so that a refusal at
 * any of them changes nothing. A change is then saved to disk, and only after that is a running
 * Velmora asked to reload, since it would otherwise read the old file. Wrong words end with 2,
 * file trouble with 1.
 */
#include "VelmoraDefaultsCommand.h"

#include "SettingsStore.h"
#include "VelmoraControlInterface.h"
#include "VelmoraDefaultsCatalog.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// The same numbers as in the main client, whose run() passes this command's status on unchanged.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

using Entry = VelmoraDefaultsCatalog::Entry;

// Velmora sets an unreadable file aside at its next start; this command must not read
// it as empty and write over it.
bool settingsFileReadable(QString* why)
{
    // A file that does not exist passes, since the first write may create it. The reason is filled
    // in only when the answer is false.
    const QString path = velmora::SettingsStore::filePath();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("the settings file %1 cannot be opened: %2.")
                   .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    if (velmora::SettingsStore::isReadable(file.readAll()))
        return true;
    *why = QStringLiteral("the settings file %1 is not a property list Velmora can read; "
                          "nothing was changed. Velmora moves it aside at its next start.")
               .arg(QDir::toNativeSeparators(path));
    return false;
}

// The value goes to out and every remark to err, so a script that captures the output gets the
// value alone. For a setting with neither a stored value nor a default, out stays empty.
void printEntry(const Entry& entry, QTextStream& out, QTextStream& err)
{
    const QSettings& store = velmora::SettingsStore::defaults();
    if (store.contains(entry.key)) {
        // Starts as true and is handed to describe() to report on. A stored value of the wrong
        // kind is still printed, with the complaint following it, so the user can see what is
        // there.
        bool fits = true;
        const QStringList lines =
            VelmoraDefaultsCatalog::describe(entry, store.value(entry.key), &fits);
        for (const QString& line : lines)
            out << line << "\n";
        if (!fits)
            err << "velmora: the stored " << entry.key << " is not "
                << VelmoraDefaultsCatalog::kindDescription(entry.kind)
                << "; write it again or delete it.\n";
        return;
    }
    // An invalid variant as fallback means that the setting has no default value; the entry's
    // meaning then explains what its absence does.
    if (entry.fallback.isValid()) {
        for (const QString& line : VelmoraDefaultsCatalog::describe(entry, entry.fallback))
            out << line << "\n";
        err << entry.key << " is not set; Velmora uses this default.\n";
    } else {
        err << entry.key << " is not set: " << entry.meaning << ".\n";
    }
}

// Unlike printEntry(), this puts the remarks on out as well, each at the end of its setting's
// line, so that the listing stays one line per setting.
void printAll(QTextStream& out)
{
    const QSettings& store = velmora::SettingsStore::defaults();
    const QStringList domains = VelmoraDefaultsCatalog::serviceDomainKeys();
    for (const Entry& entry : VelmoraDefaultsCatalog::entries()) {
        const bool set = store.contains(entry.key);
        if (!set && domains.contains(entry.key))
            continue; // twelve lines of "not set" say nothing
        out << entry.key << " = ";
        if (set) {
            bool fits = true;
            const QStringList lines =
                VelmoraDefaultsCatalog::describe(entry, store.value(entry.key), &fits);
            // A list of names A and B becomes "(A, B)", which shows where each name ends even if
            // it holds spaces; other kinds are joined with plain spaces.
            out << (entry.kind == VelmoraDefaultsCatalog::Kind::Names
                        ? QLatin1Char('(') + lines.join(QStringLiteral(", ")) + QLatin1Char(')')
                        : lines.join(QLatin1Char(' ')));
            if (!fits)
                out << "  (not " << VelmoraDefaultsCatalog::kindDescription(entry.kind) << ")";
        } else if (entry.fallback.isValid()) {
            out << VelmoraDefaultsCatalog::describe(entry, entry.fallback).join(QLatin1Char(' '))
                << "  (default)";
        } else {
            // Unset service domains were skipped above, so this fixed text serves whatever other
            // entry has no fallback.
            out << "(not set: every installed posting method)";
        }
        out << "\n";
    }
}

bool velmoraIsRunning()
{
    // Asks the bus who is registered and sends nothing to Velmora itself. The interface pointer is
    // tested because it is null without a connection, which counts as not running.
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(
               QLatin1String(VelmoraControlInterface::serviceName));
}

// A running Velmora caches its settings file; ask it to read the file again, and say
// when the change takes effect.
void tellRunningVelmora(const Entry& entry, QTextStream& err)
{
    // Call this only after save() has succeeded, as the reload makes the other process read the
    // file from disk.
    if (!velmoraIsRunning())
        return;
    QDBusInterface velmora(QLatin1String(VelmoraControlInterface::serviceName),
                           QLatin1String(VelmoraControlInterface::objectPath),
                           QLatin1String(VelmoraControlInterface::interfaceName),
                           QDBusConnection::sessionBus());
    const bool reloaded =
        velmora.call(QStringLiteral("ReloadSettings")).type() == QDBusMessage::ReplyMessage;
    // A restart is also advised when the reload call failed, because the running program may then
    // still hold the old value. When the reload worked and the key is not bound to the start,
    // nothing is printed.
    if (entry.readAtStartOnly || !reloaded)
        err << "Velmora is running and reads " << entry.key
            << " only when it starts: quit it and start it again for the change to take "
               "effect.\n";
}

// QSettings may hold a change in memory for a while; synchronizing here brings a write failure to
// light while the command can still report it in its status.
bool save(QTextStream& err)
{
    QString why;
    if (velmora::SettingsStore::synchronize(&why))
        return true;
    err << "velmora: " << why << "\n";
    return false;
}

// The message is already printed when this returns empty, so the caller only has to choose the
// exit status.
std::optional<Entry> entryOrComplain(const QString& key, QTextStream& err)
{
    QString why;
    std::optional<Entry> entry = VelmoraDefaultsCatalog::entryForKey(key, &why);
    if (!entry)
        err << "velmora: " << why << "\n";
    return entry;
}

// Text for the usage, wrapped under a key.
QString wrapped(const QString& text)
{
    // Greedy filling, with the indent counted in the width, which leaves 74 columns for text. With
    // 70 characters on the line, a word of 3 makes 6 + 70 + 1 + 3 = 80 and fits; a word of 4 makes
    // 81 and starts a new line. A word longer than 74 is not broken but gets a line of its own.
    constexpr int kIndent = 6;
    constexpr int kWidth = 80;
    QString result;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && kIndent + line.size() + 1 + word.size() > kWidth) {
            result += QString(kIndent, QLatin1Char(' ')) + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        result += QString(kIndent, QLatin1Char(' ')) + line + QLatin1Char('\n');
    return result;
}

} // namespace

QString VelmoraDefaultsCommand::usage()
{
    // The path is filled in before anything is appended, so a percent sign in the catalog's texts
    // is never taken for a placeholder.
    QString text =
        QStringLiteral(
            "Usage: velmora defaults read [KEY]\n"
            "       velmora defaults write KEY VALUE...\n"
            "       velmora defaults delete KEY\n"
            "\n"
            "Reads and changes the settings Velmora has no window for, in its settings file,\n"
            "whether Velmora runs or not:\n"
            "  %1\n"
            "\n"
            "Settings:\n")
            .arg(QDir::toNativeSeparators(velmora::SettingsStore::filePath()));
    // The service domain keys differ only in the service's name, so they are left out of the loop
    // and described once at the end with a list of the keys.
    const QStringList domains = VelmoraDefaultsCatalog::serviceDomainKeys();
    for (const Entry& entry : VelmoraDefaultsCatalog::entries()) {
        if (domains.contains(entry.key))
            continue;
        text += QStringLiteral("  ") + entry.key + QLatin1Char('\n') +
                wrapped(VelmoraDefaultsCatalog::kindDescription(entry.kind) + QStringLiteral("; ") +
                        entry.meaning + QLatin1Char('.'));
    }
    text +=
        QStringLiteral("  <Service>ServiceDomain\n") +
        wrapped(VelmoraDefaultsCatalog::kindDescription(VelmoraDefaultsCatalog::Kind::HostName) +
                QStringLiteral("; the host name after the account name at a posting "
                               "service, instead of the plug-in's own. Keys: ") +
                domains.join(QStringLiteral(", ")) + QLatin1Char('.'));
    return text;
}

int VelmoraDefaultsCommand::run(const QStringList& words, QTextStream& out, QTextStream& err)
{
    const QString verb = words.value(0);
    const QStringList rest = words.mid(1);
    if (verb == QLatin1String("-h") || verb == QLatin1String("--help")) {
        out << usage();
        return 0;
    }
    // write takes two words or more because a setting may hold a list: the key, then each value.
    // "write IdleTime" leaves only one word and gets the usage, as does a missing verb, which
    // reads as an empty string.
    const bool wellFormed = (verb == QLatin1String("read") && rest.size() <= 1) ||
                            (verb == QLatin1String("write") && rest.size() >= 2) ||
                            (verb == QLatin1String("delete") && rest.size() == 1);
    if (!wellFormed) {
        err << usage();
        return kExitUsage;
    }

    // Stays empty only for read without a key. write and delete have at least one word by now, so
    // the code below may dereference the entry without testing it.
    std::optional<Entry> entry;
    if (!rest.isEmpty() && !(entry = entryOrComplain(rest.first(), err)))
        return kExitUsage;
    QString why;
    // Needed for read too: an unreadable file would otherwise look like one in which nothing is
    // set.
    if (!settingsFileReadable(&why)) {
        err << "velmora: " << why << "\n";
        return kExitFailed;
    }

    if (verb == QLatin1String("read")) {
        if (entry)
            printEntry(*entry, out, err);
        else
            printAll(out);
        return 0;
    }

    QSettings& store = velmora::SettingsStore::defaults();
    if (verb == QLatin1String("delete")) {
        // Removing a key that is not set is no error; the command still saves and succeeds.
        store.remove(entry->key);
    } else {
        QStringList notes;
        // The first word is the key, so "write KEY a b" hands {a, b} to the parser. Without a
        // value nothing has been stored yet and the reason is in why; notes are remarks on a value
        // that is accepted all the same.
        const std::optional<QVariant> value =
            VelmoraDefaultsCatalog::parse(*entry, rest.mid(1), &why, &notes);
        if (!value) {
            err << "velmora: " << why << "\n";
            return kExitUsage;
        }
        for (const QString& note : notes)
            err << "velmora: note: " << note << "\n";
        store.setValue(entry->key, *value);
    }
    if (!save(err))
        return kExitFailed;
    tellRunningVelmora(*entry, err);
    return 0;
}
