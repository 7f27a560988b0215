#include "GlobalHotkey.h"

namespace velmora {

void GlobalHotkey::setState(State state, const QString& error)
{
    _error = error;
    if (state == _state)
        return;
    _state = state;
    emit stateChanged(state);
}

bool GlobalHotkey::fail(const QString& error)
{
    setState(State::Failed, error);
    return false;
}

bool GlobalHotkey::beginRegistration(const KeyboardShortcut& shortcut)
{
    unregisterShortcut();
    setShortcut(shortcut);
    if (!shortcut.hasKey())
        return fail(tr("The shortcut has no key."));
    return true;
}

bool GlobalHotkey::failUnusableKey()
{
    return fail(tr("The key of the shortcut %1 cannot be used as a global shortcut.")
                    .arg(_shortcut.toString()));
}

} // namespace velmora
