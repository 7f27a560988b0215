#pragma once

#include <QObject>
#include <QVariant>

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

    // The running program's (ZRCoreServices), made and loaded on first call.
    static ZRVelmoraPreferencesLoader& sharedPreferences();
    static ZRVelmoraPreferencesLoader* existingPreferences();
    static QList<QVTaskNodeData*> tasks();
    static bool editingProject();
    // Whether starting and stopping the clock needs the administrator, from the keychain
    // item. A keychain that cannot be read answers Unknown (with why), and is asked again
    // next time: the lock must not open because the keychain failed.
    enum class AdminRequirement { NotRequired, Required, Unknown };
    static AdminRequirement adminRequirement(QString* why = nullptr);
    static bool requiresAdminPassword(); // Required only
    // Writes the keychain item at once; false (and why) when the keychain refused.
    static bool setRequiresAdminPassword(bool required, QString* error = nullptr);

    void loadPreferences();
    // Writes what changed (nothing when nothing did). False (and why) when the settings
    // file could not be written; the previous file is then left as it was.
    bool savePreferences(QString* error = nullptr);
    // A save once the current event is handled; several requests make one save.
    void saveSoon();

    QVTaskLibrary& library() { return *_library; }

    // The general settings as the preferences window shows them; stored at the next save.
    bool checkForUpdatesAtStart = false;
    bool allowShaking = true;
    bool showDockIcon = true;
    bool resetTimerUponPosting = false;

    // The stored shortcut (under "KeyboardShortcut"), handed to the hot-key service
    // through the registrar of ZRCoreServices.
    QVariant keyboardShortcut;
    // Hands keyboardShortcut to the registrar again (the recorder took a new one; an
    // empty one removes the registration).
    void _reregisterKeyCombo();
    // Hands a stored combination with a key and modifiers to the registrar, as loading
    // does; nothing without one or without a registrar.
    void registerStoredShortcut();

signals:
    void preferencesLoaded();

private:
    friend class ZRCoreServices;
    ZRVelmoraPreferencesLoader();
    void _saveLibrary();
    // Someone else wrote another library into the file since this process read or wrote
    // it: that one is kept beside the file before ours goes over it.
    void _keepLibraryWrittenElsewhere();
    void _noteFileAsSeen();

    std::unique_ptr<QVTaskLibrary> _library;
    // False when the stored library could not be read and no copy of it could be kept:
    // it is then never written over.
    bool _libraryWritable = true;
    QByteArray _libraryAsSeen; // the archive as last read from or written to the file
    QByteArray _fileStamp;     // the file's identity and time when last read or written
    bool _saveScheduled = false;
};

// The keychain item of the administrator requirement: service and account name.
extern const char* const QVAdminRequirementKeychainItem;
