/*
 * Moves the preferences and the project library between the settings store and memory, and answers
 * whether the administrator must allow the timer, which a keychain item decides. Loading records
 * the stored library's bytes and a stamp of the settings file. Saving compares with both, so that
 * an unchanged library is not written and one changed by another program is copied first. saveSoon
 * folds several requests into one save on the event loop. After a failed load without a copy,
 * _libraryWritable keeps the library from being saved, while the other settings still are.
 */
#include "ZRVelmoraPreferencesLoader.h"

#include "PlatformServices.h"
#include "QVTaskLibrary.h"
#include "SettingsStore.h"
#include "SystemLog.h"
#include "ZRCoreServices.h"
#include "ZRDefaultsKeys.h"
#include "ZRNotifier.h"

#include "PlistConversion.h"

#include <QFile>

#include <optional>

#include <sys/stat.h>

// Passed as both names of the keychain item when finding and when storing it. With a different
// text here, an item stored under this one would no longer be found.
const char* const QVAdminRequirementKeychainItem =
    "JNIsmjpjfKfumoocvCkaqoUkcvizsfUxzVhxthQkkuzoobugfi";

namespace {
void tellUser(const QString& message, const QString& details)
{
    velmora::systemLog(message + QLatin1Char(' ') + details);
    velmora::showAlert(message, details);
}

// A write only for a value that changed: QSettings writes the file for any value set,
// even an equal one.
void setIfChanged(QSettings& store, const QString& key, const QVariant& value)
{
    if (store.value(key) != value)
        store.setValue(key, value);
}

// Which file, and which version of it: a replaced or rewritten file differs.
QByteArray fileStamp(const QString& path)
{
    struct stat info
    {
    };
    // A file that cannot be examined gives an empty stamp. Two empty stamps are equal, so a file
    // missing both times counts as unchanged.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Device and inode reveal a new file renamed into place; size and modification time reveal one
    // rewritten in place. The separators keep neighbouring numbers from running together, as 1 and
    // 23 would with 12 and 3.
    return QByteArray::number(qulonglong(info.st_dev)) + ':' +
           QByteArray::number(qulonglong(info.st_ino)) + ':' +
           QByteArray::number(qlonglong(info.st_size)) + ':' +
           QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(info.st_mtim.tv_nsec));
}

// The library archive as the file holds it now, read past the store's own copy.
std::optional<QByteArray> libraryInFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QVariant> root = velmora::PlistConversion::variantFromBytes(file.readAll());
    if (!root)
        return std::nullopt;
    // A file without the library key gives an empty array, while nullopt means the file could not
    // be read or parsed. The caller finds nothing to keep in either case.
    return root->toMap().value(QVTaskDataDefaultsKey).toByteArray();
}

bool hasKeyAndModifiers(const QVariant& combination)
{
    // A value that is not a map converts to an empty one, whose codes read as 0, so an unset
    // shortcut fails the test.
    const QVariantMap map = combination.toMap();
    return map.value(QStringLiteral("keyCode")).toUInt() != 0 &&
           map.value(QStringLiteral("modifierFlags")).toUInt() != 0;
}
} // namespace

ZRVelmoraPreferencesLoader::ZRVelmoraPreferencesLoader()
    : _library(std::make_unique<QVTaskLibrary>())
{
}

ZRVelmoraPreferencesLoader::~ZRVelmoraPreferencesLoader() = default;

ZRVelmoraPreferencesLoader& ZRVelmoraPreferencesLoader::sharedPreferences()
{
    return ZRCoreServices::current().preferences();
}

ZRVelmoraPreferencesLoader* ZRVelmoraPreferencesLoader::existingPreferences()
{
    return ZRCoreServices::current().existingPreferences();
}

QList<QVTaskNodeData*> ZRVelmoraPreferencesLoader::tasks()
{
    return sharedPreferences()._library->tasks();
}

bool ZRVelmoraPreferencesLoader::editingProject()
{
    return ZRCoreServices::current().editingProject();
}

void ZRVelmoraPreferencesLoader::_reregisterKeyCombo()
{
    // Hands on the combination without the test that registerStoredShortcut makes, so an empty or
    // incomplete one reaches the registrar too. No registrar may be set, hence the check.
    if (const auto& registrar = ZRCoreServices::current().shortcutRegistrar())
        registrar(keyboardShortcut);
    saveSoon(); // a new shortcut is kept at once, not only when the window closes
}

void ZRVelmoraPreferencesLoader::registerStoredShortcut()
{
    const auto& registrar = ZRCoreServices::current().shortcutRegistrar();
    if (hasKeyAndModifiers(keyboardShortcut) && registrar)
        registrar(keyboardShortcut);
}

namespace {
// The keychain item decides. Beside it the settings keep a plain mark of whether it was
// last known to be on, so that a keychain that cannot be read keeps the lock shut when
// the requirement is on, and does not lock out a desktop that never had it turned on.
void markAdminRequirement(bool required)
{
    QSettings& store = velmora::SettingsStore::defaults();
    if (store.value(QVAdminRequirementMarkDefaultsKey, false).toBool() == required)
        return;
    store.setValue(QVAdminRequirementMarkDefaultsKey, required);
    // Written out at once, because the mark is needed just when a later run cannot read the
    // keychain.
    velmora::SettingsStore::synchronize();
}
} // namespace

ZRVelmoraPreferencesLoader::AdminRequirement
ZRVelmoraPreferencesLoader::adminRequirement(QString* why)
{
    ZRAdminRequirementState& state = ZRCoreServices::current().adminRequirement();
    // Once the keychain has answered, or has taken a new value, this state is used and the
    // keychain is not asked again.
    if (state.read)
        return state.required ? AdminRequirement::Required : AdminRequirement::NotRequired;
    const QString item = QString::fromLatin1(QVAdminRequirementKeychainItem);
    const velmora::Keychain::Lookup lookup =
        velmora::PlatformServices::current().keychain().find(item, item);
    switch (lookup.status) {
    case velmora::Keychain::Status::Ok:
        // A stored text other than "1" counts as not required.
        state.required = lookup.password == QLatin1String("1");
        break;
    case velmora::Keychain::Status::NotFound:
        state.required = false;
        break;
    default: {
        // Not cached: the keychain may answer next time (unlocked, started).
        const bool markedOn = velmora::SettingsStore::defaults()
                                  .value(QVAdminRequirementMarkDefaultsKey, false)
                                  .toBool();
        // Logged once per row of failures; a successful read clears the flag further down, so a
        // later failure is logged again.
        if (!state.failureLogged)
            velmora::systemLog(
                QStringLiteral("Whether the administrator must allow starting and stopping the "
                               "timer could not be read (%1); it was last known to be %2.")
                    .arg(lookup.error,
                         markedOn ? QStringLiteral("required") : QStringLiteral("not required")));
        state.failureLogged = true;
        // With the keychain unreadable, a mark that is off gives NotRequired and leaves why
        // untouched; a mark that is on gives Unknown and the reason.
        if (!markedOn)
            return AdminRequirement::NotRequired;
        if (why)
            *why = lookup.error;
        return AdminRequirement::Unknown;
    }
    }
    state.read = true;
    state.failureLogged = false;
    markAdminRequirement(state.required);
    return state.required ? AdminRequirement::Required : AdminRequirement::NotRequired;
}

bool ZRVelmoraPreferencesLoader::requiresAdminPassword()
{
    // Unknown gives false here. A caller that must tell an unreadable keychain from a requirement
    // that is off needs adminRequirement() itself.
    return adminRequirement() == AdminRequirement::Required;
}

bool ZRVelmoraPreferencesLoader::setRequiresAdminPassword(bool required, QString* error)
{
    const QString item = QString::fromLatin1(QVAdminRequirementKeychainItem);
    const QString value = required ? QStringLiteral("1") : QStringLiteral("0");
    // The keychain comes first: if it refuses the value, the cached state and the mark stay as
    // they were.
    if (velmora::PlatformServices::current().keychain().store(item, item, value, error) !=
        velmora::Keychain::Status::Ok)
        return false;
    ZRAdminRequirementState& state = ZRCoreServices::current().adminRequirement();
    state.required = required;
    state.read = true;
    markAdminRequirement(required);
    return true;
}

void ZRVelmoraPreferencesLoader::loadPreferences()
{
    QString why;
    _libraryWritable = true;
    if (!_library->loadFromStore(&why)) {
        // Copied now, while the file still holds the undecodable library; a later save would put
        // the new one in its place.
        const QString copy =
            velmora::SettingsStore::keepCopy(QStringLiteral("undecodable-library"));
        if (copy.isEmpty()) {
            // Without a copy, the stored library stays the only one: never written over.
            _libraryWritable = false;
            tellUser(QStringLiteral("Your project library could not be read."),
                     QStringLiteral("Velmora starts with an empty library, and leaves the stored "
                                    "one in the settings file \"%1\" as it is: projects you add "
                                    "now are not saved. No copy of the file could be made. (%2)")
                         .arg(velmora::SettingsStore::filePath(), why));
        } else {
            tellUser(QStringLiteral("Your project library could not be read."),
                     QStringLiteral("Velmora starts with an empty library. The settings file as "
                                    "it was is kept at \"%1\". (%2)")
                         .arg(copy, why));
        }
    }

    QSettings& store = velmora::SettingsStore::defaults();
    // Keeps the raw bytes, even ones that did not decode. Later saves use them to recognise an
    // unchanged library and to tell a library written elsewhere from the one loaded here.
    _libraryAsSeen = store.value(QVTaskDataDefaultsKey).toByteArray();
    _noteFileAsSeen();
    keyboardShortcut = store.value(QVKeyboardShortcutDefaultsKey);
    registerStoredShortcut();

    // Comes after the library and the shortcut but before the fields below. Code that needs all of
    // the preferences should wait for preferencesLoaded.
    velmora::ZRNotifier::post(QLatin1String(velmora::ZRTaskListUpdated));

    checkForUpdatesAtStart = store.value(QVCheckForUpdatesAtStartDefaultsKey, false).toBool();
    // The stored keys are negative and the fields positive, so a missing key means that shaking is
    // allowed and, on the next line, that the icon shows.
    allowShaking = !store.value(QVShakingDisabledDefaultsKey, false).toBool();
    showDockIcon = !store.value(QVDontShowIconInDockDefaultsKey, false).toBool();
    resetTimerUponPosting = store.value(QVResetTimerUponPostingDefaultsKey, false).toBool();
    emit preferencesLoaded();
}

bool ZRVelmoraPreferencesLoader::savePreferences(QString* error)
{
    QSettings& store = velmora::SettingsStore::defaults();
    // An invalid value means no shortcut, and its key is removed. The contains test avoids
    // touching the store when there is nothing to remove.
    if (keyboardShortcut.isValid())
        setIfChanged(store, QVKeyboardShortcutDefaultsKey, keyboardShortcut);
    else if (store.contains(QVKeyboardShortcutDefaultsKey))
        store.remove(QVKeyboardShortcutDefaultsKey);
    // Reports nothing back: if the library is held back, the other settings are still saved, and
    // the return value speaks only for the synchronisation.
    _saveLibrary();
    setIfChanged(store, QVCheckForUpdatesAtStartDefaultsKey, checkForUpdatesAtStart);
    setIfChanged(store, QVShakingDisabledDefaultsKey, !allowShaking);
    setIfChanged(store, QVResetTimerUponPostingDefaultsKey, resetTimerUponPosting);

    QString why;
    if (velmora::SettingsStore::synchronize(&why)) {
        // Taken over only after a successful synchronisation. After a failure the old bytes stay,
        // so a changed library still differs from them and is set again by the next save.
        _libraryAsSeen = store.value(QVTaskDataDefaultsKey).toByteArray();
        _noteFileAsSeen();
        return true;
    }
    velmora::systemLog(QStringLiteral("The settings could not be saved: ") + why);
    if (error)
        *error = why;
    return false;
}

void ZRVelmoraPreferencesLoader::saveSoon()
{
    // Requests made before the queued save runs share it: five changes in one event handler lead
    // to one save.
    if (_saveScheduled)
        return;
    _saveScheduled = true;
    // Queued with this object as context, so Qt drops the call if the loader is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the save, so that a request made during it queues another save
            // instead of being lost.
            _saveScheduled = false;
            savePreferences();
        },
        Qt::QueuedConnection);
}

void ZRVelmoraPreferencesLoader::_saveLibrary()
{
    if (!_libraryWritable)
        return;
    const QByteArray archive = _library->archive();
    if (archive.isEmpty()) {
        // Never replace a stored library with nothing.
        velmora::systemLog(QStringLiteral("The project library could not be archived; the stored "
                                          "one is left as it was."));
        return;
    }
    QSettings& store = velmora::SettingsStore::defaults();
    // Equal bytes alone are not enough: if the tree model flag is not set, the library is written
    // again together with the flag.
    if (archive == _libraryAsSeen && store.value(QVUsesTreeModelDefaultsKey).toBool())
        return;
    // Must come before the new archive is set, since a synchronisation would then replace the
    // other library in the file and leave nothing to copy.
    _keepLibraryWrittenElsewhere();
    setIfChanged(store, QVUsesTreeModelDefaultsKey, true);
    store.setValue(QVTaskDataDefaultsKey, archive);
}

void ZRVelmoraPreferencesLoader::_keepLibraryWrittenElsewhere()
{
    const QString path = velmora::SettingsStore::filePath();
    // The cheap test first: with an equal stamp the file need not be read and parsed.
    if (fileStamp(path) == _fileStamp)
        return;
    const std::optional<QByteArray> inFile = libraryInFile(path);
    // A new stamp can also come from a change to some other setting, so the library itself is
    // compared before the user is told.
    if (!inFile || inFile->isEmpty() || *inFile == _libraryAsSeen)
        return;
    const QString copy =
        velmora::SettingsStore::keepCopy(QStringLiteral("library-written-elsewhere"));
    tellUser(QStringLiteral("Another program changed your project library."),
             copy.isEmpty()
                 ? QStringLiteral("Velmora saves its own library now; the other one could not be "
                                  "kept.")
                 : QStringLiteral("Velmora saves its own library now; the settings file with the "
                                  "other one is kept at \"%1\".")
                       .arg(copy));
}

// Called after a load and after each successful synchronisation. Otherwise the program's own write
// would look like a change, and the next library save would parse the file for nothing.
void ZRVelmoraPreferencesLoader::_noteFileAsSeen()
{
    _fileStamp = fileStamp(velmora::SettingsStore::filePath());
}
