/*
 * Reads, writes and removes one desktop entry file, whose path entryPath builds anew on each call.
 * setEnabled writes the entry with the Exec value from execLine, or deletes the file; isEnabled
 * opens the same path and scans its main group for the two keys that switch it off. Nothing is
 * cached, so a change made to the file elsewhere shows at the next isEnabled. Failures in
 * setEnabled go through setError, which fills the optional message and returns false.
 */
#include "ZRAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kEntryName = QStringLiteral("io.velmora.Velmora.desktop");

// Characters that make an Exec argument need quotes.
const QString kReserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");

QString configHome()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Relative values are invalid and to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base;
}

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QString ZRAutostart::entryPath()
{
    return QDir::cleanPath(configHome() + QStringLiteral("/autostart/") + kEntryName);
}

bool ZRAutostart::isEnabled()
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Lines before the first group header are skipped, and a later group turns reading off again,
    // so its keys cannot decide.
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return false;
    }
    // An absent key leaves the entry on, and so does a value such as Hidden=false.
    return true;
}

QString ZRAutostart::execLine(const QString& program)
{
    QString argument = program;
    argument.replace(QLatin1Char('%'), QStringLiteral("%%")); // not a field code
    // An empty argument vanishes from a command line unless it is written as a pair of quotes.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : std::as_const(argument))
        needsQuotes = needsQuotes || kReserved.contains(c);
    if (needsQuotes) {
        QString quoted;
        // Inside double quotes these four characters need a backslash. The path /opt/a$b becomes
        // "/opt/a\$b" here, and the doubling below makes it "/opt/a\\$b"; doubling first would
        // leave these backslashes single.
        for (QChar c : std::as_const(argument)) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        argument = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    // The value is a desktop-entry string as well, where a backslash is written twice.
    argument.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return argument;
}

bool ZRAutostart::setEnabled(bool enabled, const QString& program, QString* error)
{
    const QString path = entryPath();
    if (!enabled) {
        QFile file(path);
        // An entry that is already absent counts as removed.
        if (!file.exists() || file.remove())
            return true;
        return setError(error, QStringLiteral("%1 could not be removed: %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
    }

    // A line break would end the Exec line early and turn the rest of the path into further lines
    // of the entry.
    if (program.isEmpty() || program.contains(QLatin1Char('\n')) ||
        program.contains(QLatin1Char('\r')))
        return setError(error, QStringLiteral("The program's path \"%1\" cannot go into an "
                                              "autostart entry.")
                                   .arg(program));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return setError(error, QStringLiteral("The folder %1 could not be created.")
                                   .arg(QDir::toNativeSeparators(folder)));

    // arg() runs once, so percent signs in the inserted path are not taken for placeholders.
    const QByteArray entry = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Velmora\n"
                                            "Comment=Time tracker in the system tray\n"
                                            "Exec=%1\n"
                                            "Icon=io.velmora.Velmora\n"
                                            "Terminal=false\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(execLine(program))
                                 .toUtf8();
    // The data goes to a temporary file that commit() renames into place, so a failed write leaves
    // an earlier entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry) != entry.size() || !file.commit())
        return setError(error, QStringLiteral("%1 could not be written: %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
    return true;
}
