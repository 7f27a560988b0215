/*
 * Lets a system-wide key combination start or stop ZRHeartbeat, and reports why it cannot. The
 * backend's activated signal leads to eventHandler(); its state changes and each registration
 * attempt end in problemChanged. Without a backend the object still works, but only to report the
 * reason.
 */
#include "ZRGlobalShortcut.h"

#include "GlobalHotkeyFactory.h"
#include "KeyboardShortcut.h"
#include "SystemLog.h"
#include "ZRHeartbeat.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QApplication>

ZRGlobalShortcut::ZRGlobalShortcut(std::unique_ptr<velmora::GlobalHotkey> hotkey, QObject* parent)
    : QObject(parent), _hotkey(std::move(hotkey))
{
    // A backend passed in skips the factory. The factory's reason is logged either way, but kept
    // as the problem only when no backend came with it.
    if (!_hotkey) {
        velmora::GlobalHotkeyFactory::Choice choice = velmora::GlobalHotkeyFactory::create(this);
        velmora::systemLog(QStringLiteral("Global shortcut: ") + choice.reason);
        _hotkey = std::move(choice.backend);
        if (!_hotkey)
            _unavailableReason = choice.reason;
    }
    if (!_hotkey)
        return;
    connect(_hotkey.get(), &velmora::GlobalHotkey::activated, this, [this] { eventHandler(); });
    connect(_hotkey.get(), &velmora::GlobalHotkey::stateChanged, this,
            [this] { emit problemChanged(problem()); });
}

ZRGlobalShortcut::~ZRGlobalShortcut() = default;

void ZRGlobalShortcut::_reregisterKeyCombo(const QVariant& storedCombination)
{
    const velmora::KeyboardShortcut combo =
        velmora::KeyboardShortcut::fromSettingsValue(storedCombination);
    if (!_hotkey) {
        emit problemChanged(problem());
        return;
    }
    // An empty combination means no shortcut, so the current one is released.
    if (combo.isEmpty()) {
        _hotkey->unregisterShortcut();
    } else if (!_hotkey->registerShortcut(combo)) {
        velmora::systemLog(QStringLiteral("The shortcut %1 could not be registered: %2")
                               .arg(combo.toString(), _hotkey->errorString()));
    }
    // Sent after success too: an empty text lets listeners clear an earlier problem.
    emit problemChanged(problem());
}

// Returns false when the press was ignored, true when it switched the heartbeat.
bool ZRGlobalShortcut::eventHandler()
{
    // An alert or another modal dialog is answered first; the project sheet is finished
    // first.
    if (QApplication::activeModalWidget() || ZRVelmoraPreferencesLoader::editingProject())
        return false;
    if (ZRHeartbeat::isBeating())
        ZRHeartbeat::stop();
    else
        ZRHeartbeat::start();
    return true;
}

QString ZRGlobalShortcut::problem() const
{
    if (!_hotkey)
        return _unavailableReason;
    if (_hotkey->state() == velmora::GlobalHotkey::State::Failed)
        return _hotkey->errorString();
    return {};
}
