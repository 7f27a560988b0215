#pragma once

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>

class QVTaskLibrary;
class QVTaskNodeData;

// The one owner of the settings: loads and saves them together with the project
// library, and answers the administrator requirement kept in the keychain. The
// preferences window shows and edits the general settings held here.
class ZRVelmoraPreferencesLoader : public QObject
{
    Q_OBJECT
public:
    ~ZRVelmoraPreferencesLoader() override;

    static ZRVelmoraPreferencesLoader& sharedPreferences(); // created and loaded on first call
    static ZRVelmoraPreferencesLoader* existingPreferences();
    static QList<QVTaskNodeData*> tasks();
    static bool editingProject();
    static bool requiresAdminPassword();
    // Writes the keychain item at once; false (and why) when the keychain refused.
    static bool setRequiresAdminPassword(bool required, QString* error = nullptr);

    void loadPreferences();
    // False (and why) when the settings file could not be written; the previous file
    // is then left as it was.
    bool savePreferences(QString* error = nullptr);

    QVTaskLibrary& library() { return *_library; }

    // The general settings as the preferences window shows them; stored at the next save.
    bool checkForUpdatesAtStart = false;
    bool allowShaking = true;
    bool showDockIcon = true;
    bool resetTimerUponPosting = false;

    // The stored shortcut (under "KeyboardShortcut"), handed to the hot-key service.
    QVariant keyboardShortcut;
    using ShortcutRegistrar = std::function<void(const QVariant& combination)>;
    static void setShortcutRegistrar(ShortcutRegistrar registrar);
    // Hands keyboardShortcut to the registrar again (the recorder took a new one; an
    // empty one removes the registration).
    void _reregisterKeyCombo();
    // The project sheet says whether it is visible.
    static void setEditingProjectProvider(std::function<bool()> provider);

    // Forget every process-wide value (tests start each case afresh).
    static void resetForTesting();

signals:
    void preferencesLoaded();

private:
    ZRVelmoraPreferencesLoader();

    std::unique_ptr<QVTaskLibrary> _library;
};

// The keychain item of the administrator requirement: service and account name.
extern const char* const QVAdminRequirementKeychainItem;
