#include "ZRCoreServices.h"

#include "ZRHeartbeat.h"
#include "ZRNotifier.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace {
// Set and reset only by the constructor and destructor below, on the main thread.
ZRCoreServices* g_current = nullptr;
} // namespace

ZRCoreServices::ZRCoreServices()
    : _notifier(new velmora::ZRNotifier), _heartbeat(new ZRHeartbeat), _previous(g_current)
{
    g_current = this;
}

ZRCoreServices::~ZRCoreServices()
{
    // Worlds end in the reverse order of their start; one ending early would leave a
    // dangling current one.
    Q_ASSERT(g_current == this);
    _preferences.reset();
    _heartbeat.reset();
    g_current = _previous;
}

ZRCoreServices& ZRCoreServices::current()
{
    if (!g_current)
        qFatal("The clock or the settings were used before the program wired them together.");
    return *g_current;
}

ZRVelmoraPreferencesLoader& ZRCoreServices::preferences()
{
    if (_preferences)
        return *_preferences;
    _preferences.reset(new ZRVelmoraPreferencesLoader);
    ZRVelmoraPreferencesLoader* preferences = _preferences.get();
    if (auto* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, preferences,
                         [preferences] { preferences->savePreferences(); });
    }
    preferences->loadPreferences();
    // Whatever changes the library (the outline, the project sheet) reaches the disk at
    // once, not only when the window closes or the program quits.
    QObject::connect(_notifier.get(), &velmora::ZRNotifier::taskListUpdated, preferences,
                     [preferences] { preferences->saveSoon(); });
    return *preferences;
}

void ZRCoreServices::setShortcutRegistrar(ShortcutRegistrar registrar)
{
    _shortcutRegistrar = std::move(registrar);
    if (_preferences && _shortcutRegistrar)
        _preferences->registerStoredShortcut();
}
