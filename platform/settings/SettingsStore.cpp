#include "SettingsStore.h"

#include "PlistConversion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace velmora {

namespace {

const QString kAppFolder = QStringLiteral("Velmora");
const QString kFileName = QStringLiteral("Velmora.plist");
const QString kTimeStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// The open store and the path it was opened on (the path follows XDG_CONFIG_HOME).
QSettings* openStore = nullptr;
QString openStorePath;
QString lastSetAside;
// Why the last write was refused by the format itself (a value it cannot hold).
QString lastFormatError;

// What the file held when the store last read it or wrote it: the store's own changes
// since are whatever differs from this. A write is known to have landed only once
// QSettings has committed it, so it waits in attemptedWrite until then.
QVariantMap lastKnownFile;
std::optional<std::pair<QVariantMap, QByteArray>> attemptedWrite; // values and bytes

// path + suffix, with "-2", "-3", ... added while that name is taken.
QString freeSiblingName(const QString& path, const QString& suffix)
{
    const QString base = path + suffix;
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

QString timeStamp()
{
    return QDateTime::currentDateTime().toString(kTimeStampFormat);
}

// Renames an unreadable settings file to a name of its own; answers that name.
QString moveAside(const QString& path)
{
    const QString target = freeSiblingName(path, QStringLiteral(".unreadable-") + timeStamp());
    if (!QFile::rename(path, target)) {
        qWarning("The unreadable settings file %s could not be moved aside.", qPrintable(path));
        return {};
    }
    return target;
}

// A dictionary that can be written back as it is: the file is written as XML, which
// cannot carry everything a binary file can (such as NUL characters), and a file that
// could be read but never saved again would lose every later change.
bool parseSettings(const QByteArray& bytes, QSettings::SettingsMap& map)
{
    const std::optional<QVariant> root = PlistConversion::variantFromBytes(bytes);
    if (!root || root->typeId() != QMetaType::QVariantMap ||
        PlistConversion::toXml(*root).isEmpty())
        return false;
    map = root->toMap();
    return true;
}

// Whether QSettings reads or writes the open store's file (other QSettings may use the
// format on other files).
bool isStoreFile(const QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file && !openStorePath.isEmpty() && file->fileName() == openStorePath;
}

bool readPlist(QIODevice& device, QSettings::SettingsMap& map)
{
    const bool read = parseSettings(device.readAll(), map);
    if (isStoreFile(device)) {
        attemptedWrite.reset(); // what is read now is newer
        // QSettings goes on as if an unreadable file were empty.
        lastKnownFile = read ? map : QVariantMap();
    }
    if (read)
        return true;
    // QSettings writes over a file it could not read, so keep the file before it does;
    // this catches its own syncs too (the event loop's, the destructor's).
    if (const auto* file = qobject_cast<QFile*>(&device)) {
        const QString setAside = moveAside(file->fileName());
        if (!setAside.isEmpty())
            lastSetAside = setAside;
    }
    return false;
}

bool writePlist(QIODevice& device, const QSettings::SettingsMap& map)
{
    QString error;
    const QByteArray xml = PlistConversion::toXml(QVariant(map), &error);
    if (xml.isEmpty()) {
        lastFormatError = error;
        return false;
    }
    if (isStoreFile(device))
        attemptedWrite.emplace(map, xml);
    return device.write(xml) == xml.size();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the last write QSettings attempted has landed: certainly while QSettings has
// met no error at all, and otherwise when the file holds just what was written.
void settleAttemptedWrite(const QSettings& store)
{
    if (!attemptedWrite)
        return;
    if (store.status() == QSettings::NoError || fileBytes(openStorePath) == attemptedWrite->second)
        lastKnownFile = attemptedWrite->first;
    attemptedWrite.reset();
}

bool isReadableSettingsFile(QFile& file)
{
    return file.open(QIODevice::ReadOnly) && SettingsStore::isReadable(file.readAll());
}

void closeStore()
{
    delete openStore; // writes what is still pending
    openStore = nullptr;
    openStorePath.clear();
    lastKnownFile.clear();
    attemptedWrite.reset();
}

// Opens the store on path. An open store is rebuilt in place, so references that
// callers hold to defaults() stay valid.
void constructStore(const QString& path, QSettings::Format format)
{
    // Nothing is known of the file until the new store reads it (QSettings reads no
    // missing or empty file).
    lastKnownFile.clear();
    attemptedWrite.reset();
    openStorePath = path;
    if (openStore) {
        std::destroy_at(openStore);
        std::construct_at(openStore, path, format);
    } else {
        openStore = new QSettings(path, format);
    }
}

QVariantMap valuesOf(const QSettings& store)
{
    QVariantMap values;
    const QStringList keys = store.allKeys();
    for (const QString& key : keys)
        values.insert(key, store.value(key));
    return values;
}

} // namespace

QSettings::Format SettingsStore::plistFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("plist"), readPlist, writePlist);
    return format;
}

QString SettingsStore::filePath()
{
    // The path follows XDG_CONFIG_HOME and HOME (tests change them as they go). The store
    // is asked for on every tick of the clock, so the path is built again only when one
    // of them changed.
    static std::string seenConfigHome;
    static std::string seenHome;
    static QString path;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (!path.isEmpty() && seenConfigHome == (configHome ? configHome : "") &&
        seenHome == (home ? home : ""))
        return path;
    seenConfigHome = configHome ? configHome : "";
    seenHome = home ? home : "";
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Relative values are invalid and to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    path = QDir::cleanPath(base + QLatin1Char('/') + kAppFolder + QLatin1Char('/') + kFileName);
    return path;
}

QSettings& SettingsStore::defaults()
{
    const QString path = filePath();
    if (openStore && openStorePath == path)
        return *openStore;
    // An unreadable file would be read as empty and then overwritten.
    lastSetAside = setAsideUnreadableFile();
    constructStore(path, plistFormat());
    static const bool closesAtExit = [] {
        // Registered after the first QSettings made Qt's statics, so this runs (and
        // writes what is pending) before they go.
        std::atexit(closeStore);
        return true;
    }();
    Q_UNUSED(closesAtExit);
    return *openStore;
}

void SettingsStore::reopen()
{
    closeStore();
    lastSetAside.clear();
}

QString SettingsStore::lastSetAsideFile()
{
    return lastSetAside;
}

bool SettingsStore::synchronize(QString* error)
{
    QSettings& store = defaults();
    // A file damaged behind our back since it was read is kept, not written over.
    const QString setAside = setAsideUnreadableFile();
    if (!setAside.isEmpty())
        lastSetAside = setAside;
    settleAttemptedWrite(store);
    if (store.status() != QSettings::NoError) {
        // QSettings reports its first error for good: start afresh, so the status says
        // how this attempt went. The fresh store reads the file as it is now, with what
        // other writers (such as `velmora defaults write`) changed meanwhile; only this
        // process's own changes since the file was last read or written go on top.
        const QVariantMap values = valuesOf(store);
        const QVariantMap known = lastKnownFile;
        constructStore(openStorePath, plistFormat());
        for (auto it = known.cbegin(); it != known.cend(); ++it)
            if (!values.contains(it.key()))
                store.remove(it.key());
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const auto before = known.constFind(it.key());
            if (before == known.cend() || before.value() != it.value())
                store.setValue(it.key(), it.value());
        }
    }
    lastFormatError.clear();
    store.sync();
    settleAttemptedWrite(store);
    if (store.status() == QSettings::NoError)
        return true;

    if (error) {
        QString reason = lastFormatError;
        if (reason.isEmpty()) {
            const QString folder = QFileInfo(openStorePath).absolutePath();
            reason = QFileInfo(folder).isWritable()
                         ? QStringLiteral("the file could not be written")
                         : QStringLiteral("the folder %1 is not writable").arg(folder);
        }
        *error = QStringLiteral("The settings could not be saved to %1: %2.")
                     .arg(QDir::toNativeSeparators(openStorePath), reason);
    }
    return false;
}

bool SettingsStore::isReadable(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return true; // nothing in it to lose
    QSettings::SettingsMap ignored;
    return parseSettings(bytes, ignored);
}

QString SettingsStore::setAsideUnreadableFile()
{
    const QString path = filePath();
    QFile file(path);
    if (!file.exists() || isReadableSettingsFile(file))
        return {};
    file.close();
    return moveAside(path);
}

QString SettingsStore::keepCopy(const QString& reason)
{
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        return {};
    QString label = reason;
    label.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]+")), QStringLiteral("-"));
    if (label.isEmpty())
        label = QStringLiteral("copy");
    const QString target =
        freeSiblingName(path, QLatin1Char('.') + label + QLatin1Char('-') + timeStamp());
    return QFile::copy(path, target) ? target : QString();
}

} // namespace velmora
