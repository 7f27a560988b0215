#pragma once

#include "GlobalHotkey.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

// The global keyboard shortcut that starts and stops the clock from any application:
// registers the combination the preferences hold with the desktop (an X11 key grab, or
// the desktop portal on Wayland) and toggles the clock when it is pressed, except while
// a modal dialog or the project sheet is open.
class ZRGlobalShortcut : public QObject
{
    Q_OBJECT
public:
    // hotkey: the desktop's way in; nullptr picks it (none when the desktop has none).
    explicit ZRGlobalShortcut(std::unique_ptr<velmora::GlobalHotkey> hotkey = nullptr,
                              QObject* parent = nullptr);
    ~ZRGlobalShortcut() override;

    // Replaces the registration with the stored combination; an empty one only removes it.
    void _reregisterKeyCombo(const QVariant& storedCombination);
    // The shortcut was pressed: toggles the clock unless a modal dialog or the project
    // sheet is open. Answers whether it toggled.
    bool eventHandler();

    velmora::GlobalHotkey* hotkey() const { return _hotkey.get(); }
    // Why the shortcut does not work (not registered, or no way on this desktop); empty
    // when it works or none is set.
    QString problem() const;

signals:
    void problemChanged(const QString& problem);

private:
    std::unique_ptr<velmora::GlobalHotkey> _hotkey;
    QString _unavailableReason;
};
