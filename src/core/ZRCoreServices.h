#pragma once

#include <QVariant>

#include <functional>
#include <memory>

class ZRHeartbeat;
class ZRVelmoraPreferencesLoader;

namespace velmora {
class ZRNotifier;
}

// What the core remembers of the administrator requirement during one run: read from the
// keychain once it answered, and whether a failed read was logged already.
struct ZRAdminRequirementState
{
    bool read = false;
    bool required = false;
    bool failureLogged = false;
};

// The core's objects of one run of the program: the notification centre, the clock, the
// settings with the project library (made and loaded on first use), and what was read of
// the administrator requirement. Whoever wires the program together makes one and owns
// it: main() through VelmoraServices, a test for each case. It is in use while it lives;
// one made later, while it lives, takes over and hands back when it ends, the way a new
// start of the program begins afresh. The classes' own accessors
// (ZRHeartbeat::sharedHeartbeat(), velmora::ZRNotifier::instance(),
// ZRVelmoraPreferencesLoader::sharedPreferences(), QVTaskLibrary::sharedLibrary())
// answer the objects of the one in use.
class ZRCoreServices
{
public:
    ZRCoreServices();
    ~ZRCoreServices();
    ZRCoreServices(const ZRCoreServices&) = delete;
    ZRCoreServices& operator=(const ZRCoreServices&) = delete;

    velmora::ZRNotifier& notifier() const { return *_notifier; }
    ZRHeartbeat& heartbeat() const { return *_heartbeat; }
    ZRVelmoraPreferencesLoader& preferences(); // made and loaded on first call
    ZRVelmoraPreferencesLoader* existingPreferences() const { return _preferences.get(); }
    ZRAdminRequirementState& adminRequirement() { return _adminRequirement; }

    // What the settings learn from the widgets above them, handed down by whoever makes
    // those: the global shortcut registers a stored combination (an empty one removes the
    // registration), the project sheet says whether it is visible. Both may be set before
    // the settings are loaded; the last one set answers. A registrar set once the settings
    // are loaded registers the stored combination at once, as loading would have.
    using ShortcutRegistrar = std::function<void(const QVariant& combination)>;
    void setShortcutRegistrar(ShortcutRegistrar registrar);
    const ShortcutRegistrar& shortcutRegistrar() const { return _shortcutRegistrar; }
    void setEditingProjectProvider(std::function<bool()> provider)
    {
        _editingProject = std::move(provider);
    }
    bool editingProject() const { return _editingProject && _editingProject(); }

    // The objects in use. Calling it before anything was wired is a fault of the program,
    // not of the user: it ends the process with a message saying so.
    static ZRCoreServices& current();

private:
    // Declared in the order they are made; they end the other way round, the
    // notification centre last, since the others' connections lead to it.
    std::unique_ptr<velmora::ZRNotifier> _notifier;
    std::unique_ptr<ZRHeartbeat> _heartbeat;
    std::unique_ptr<ZRVelmoraPreferencesLoader> _preferences;
    ZRAdminRequirementState _adminRequirement;
    ShortcutRegistrar _shortcutRegistrar;
    std::function<bool()> _editingProject;
    ZRCoreServices* _previous;
};
