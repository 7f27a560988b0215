#pragma once

#include "GlobalHotkey.h"

namespace velmora {

// A shortcut the tests press by hand with press(); refuses registrations while
// setRefusing(true), as a shortcut another program holds would be.
class FakeGlobalHotkey : public GlobalHotkey
{
    Q_OBJECT
public:
    using GlobalHotkey::GlobalHotkey;

    void setRefusing(bool refusing) { _refusing = refusing; }
    int registrationCount() const { return _registrations; }

    // Emits activated() when a shortcut is registered, as pressing it would.
    void press()
    {
        if (state() == State::Registered)
            emit activated();
    }

    QString backendName() const override { return QStringLiteral("fake"); }
    bool registerShortcut(const KeyboardShortcut& shortcut) override
    {
        ++_registrations;
        if (!beginRegistration(shortcut))
            return false;
        if (_refusing)
            return fail(QStringLiteral("The shortcut is already used by another program."));
        setState(State::Registered);
        return true;
    }
    void unregisterShortcut() override
    {
        setShortcut(KeyboardShortcut());
        setState(State::Unregistered);
    }

private:
    bool _refusing = false;
    int _registrations = 0;
};

} // namespace velmora
