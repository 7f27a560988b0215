#include "ZRVelmoraPreferencesLoader.h"

#include "AlertService.h"
#include "Keychain.h"
#include "QVTaskLibrary.h"
#include "SettingsStore.h"
#include "SystemLog.h"
#include "ZRDefaultsKeys.h"
#include "ZRNotifier.h"

#include <QCoreApplication>

const char* const QVAdminRequirementKeychainItem =
    "JNIsmjpjfKfumoocvCkaqoUkcvizsfUxzVhxthQkkuzoobugfi";

namespace {
ZRVelmoraPreferencesLoader* g_preferences = nullptr;
bool g_adminRequirementRead = false;
bool g_adminRequired = false;
ZRVelmoraPreferencesLoader::ShortcutRegistrar g_shortcutRegistrar;
std::function<bool()> g_editingProject;

void tellUser(const QString& message, const QString& details)
{
    velmora::systemLog(message + QLatin1Char(' ') + details);
    velmora::Alert alert;
    alert.messageText = message;
    alert.informativeText = details;
    velmora::AlertService::instance().run(alert);
}

bool hasKeyAndModifiers(const QVariant& combination)
{
    const QVariantMap map = combination.toMap();
    return map.value(QStringLiteral("keyCode")).toUInt() != 0 &&
           map.value(QStringLiteral("modifierFlags")).toUInt() != 0;
}
} // namespace

ZRVelmoraPreferencesLoader::ZRVelmoraPreferencesLoader()
    : _library(std::make_unique<QVTaskLibrary>())
{
}

ZRVelmoraPreferencesLoader::~ZRVelmoraPreferencesLoader()
{
    if (g_preferences == this)
        g_preferences = nullptr;
}

ZRVelmoraPreferencesLoader& ZRVelmoraPreferencesLoader::sharedPreferences()
{
    if (!g_preferences) {
        g_preferences = new ZRVelmoraPreferencesLoader; // lives as long as the process
        if (auto* app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, g_preferences,
                             [] { g_preferences->savePreferences(); });
        }
        g_preferences->loadPreferences();
    }
    return *g_preferences;
}

ZRVelmoraPreferencesLoader* ZRVelmoraPreferencesLoader::existingPreferences()
{
    return g_preferences;
}

QList<QVTaskNodeData*> ZRVelmoraPreferencesLoader::tasks()
{
    return sharedPreferences()._library->tasks();
}

bool ZRVelmoraPreferencesLoader::editingProject()
{
    return g_editingProject && g_editingProject();
}

void ZRVelmoraPreferencesLoader::setEditingProjectProvider(std::function<bool()> provider)
{
    g_editingProject = std::move(provider);
}

void ZRVelmoraPreferencesLoader::setShortcutRegistrar(ShortcutRegistrar registrar)
{
    g_shortcutRegistrar = std::move(registrar);
}

void ZRVelmoraPreferencesLoader::_reregisterKeyCombo()
{
    if (g_shortcutRegistrar)
        g_shortcutRegistrar(keyboardShortcut);
}

bool ZRVelmoraPreferencesLoader::requiresAdminPassword()
{
    if (!g_adminRequirementRead) {
        const QString item = QString::fromLatin1(QVAdminRequirementKeychainItem);
        const velmora::Keychain::Lookup lookup = velmora::Keychain::instance().find(item, item);
        g_adminRequired =
            lookup.status == velmora::Keychain::Status::Ok && lookup.password == QLatin1String("1");
        g_adminRequirementRead = true;
    }
    return g_adminRequired;
}

bool ZRVelmoraPreferencesLoader::setRequiresAdminPassword(bool required, QString* error)
{
    const QString item = QString::fromLatin1(QVAdminRequirementKeychainItem);
    const QString value = required ? QStringLiteral("1") : QStringLiteral("0");
    if (velmora::Keychain::instance().store(item, item, value, error) !=
        velmora::Keychain::Status::Ok)
        return false;
    g_adminRequired = required;
    g_adminRequirementRead = true;
    return true;
}

void ZRVelmoraPreferencesLoader::loadPreferences()
{
    QString why;
    if (!_library->loadFromStore(&why)) {
        const QString copy =
            velmora::SettingsStore::keepCopy(QStringLiteral("undecodable-library"));
        tellUser(QStringLiteral("Your project library could not be read."),
                 QStringLiteral("Velmora starts with an empty library. The settings file as it was "
                                "is kept at \"%1\". (%2)")
                     .arg(copy, why));
    }

    QSettings& store = velmora::SettingsStore::defaults();
    keyboardShortcut = store.value(QVKeyboardShortcutDefaultsKey);
    if (hasKeyAndModifiers(keyboardShortcut) && g_shortcutRegistrar)
        g_shortcutRegistrar(keyboardShortcut);

    velmora::ZRNotifier::post(QLatin1String(velmora::ZRTaskListUpdated));

    checkForUpdatesAtStart = store.value(QVCheckForUpdatesAtStartDefaultsKey, false).toBool();
    allowShaking = !store.value(QVShakingDisabledDefaultsKey, false).toBool();
    showDockIcon = !store.value(QVDontShowIconInDockDefaultsKey, false).toBool();
    resetTimerUponPosting = store.value(QVResetTimerUponPostingDefaultsKey, false).toBool();
    emit preferencesLoaded();
}

bool ZRVelmoraPreferencesLoader::savePreferences(QString* error)
{
    QSettings& store = velmora::SettingsStore::defaults();
    if (keyboardShortcut.isValid())
        store.setValue(QVKeyboardShortcutDefaultsKey, keyboardShortcut);
    else
        store.remove(QVKeyboardShortcutDefaultsKey);
    _library->saveToStore();
    store.setValue(QVCheckForUpdatesAtStartDefaultsKey, checkForUpdatesAtStart);
    store.setValue(QVShakingDisabledDefaultsKey, !allowShaking);
    store.setValue(QVResetTimerUponPostingDefaultsKey, resetTimerUponPosting);

    QString why;
    if (velmora::SettingsStore::synchronize(&why))
        return true;
    velmora::systemLog(QStringLiteral("The settings could not be saved: ") + why);
    if (error)
        *error = why;
    return false;
}

void ZRVelmoraPreferencesLoader::resetForTesting()
{
    delete g_preferences;
    g_preferences = nullptr;
    g_adminRequirementRead = false;
    g_adminRequired = false;
    g_shortcutRegistrar = nullptr;
    g_editingProject = nullptr;
}
