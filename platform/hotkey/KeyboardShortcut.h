#pragma once

#include <QKeyCombination>
#include <QString>
#include <QVariant>

namespace velmora {

// The global shortcut as the preferences record it: a Qt key and the Shift, Control,
// Alt and Meta modifiers. Stored under "KeyboardShortcut" as a dictionary
// {"keyCode": Qt::Key, "modifierFlags": Qt::KeyboardModifiers}, both integers.
class KeyboardShortcut
{
public:
    static const QString keyCodeKey;       // "keyCode"
    static const QString modifierFlagsKey; // "modifierFlags"

    KeyboardShortcut() = default;
    KeyboardShortcut(int key, Qt::KeyboardModifiers modifiers);
    explicit KeyboardShortcut(QKeyCombination combination);

    // A stored value. Anything that is not such a dictionary, or that carries
    // modifier bits Qt does not define (a shortcut recorded on another platform),
    // reads as the empty shortcut.
    static KeyboardShortcut fromSettingsValue(const QVariant& value);
    QVariant toSettingsValue() const;

    int key() const { return _key; }
    Qt::KeyboardModifiers modifiers() const { return _modifiers; }
    QKeyCombination toKeyCombination() const;

    bool isEmpty() const { return _key == 0 && _modifiers == Qt::NoModifier; }
    bool hasKey() const { return _key != 0; }
    bool hasModifiers() const { return _modifiers != Qt::NoModifier; }

    // "Ctrl+Alt+T", for messages and the log.
    QString toString() const;

    friend bool operator==(const KeyboardShortcut& a, const KeyboardShortcut& b)
    {
        return a._key == b._key && a._modifiers == b._modifiers;
    }

    // The modifiers a global shortcut can hold; keypad and group-switch bits are not
    // part of a shortcut.
    static constexpr Qt::KeyboardModifiers shortcutModifiers{
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier};

private:
    int _key = 0;
    Qt::KeyboardModifiers _modifiers;
};

} // namespace velmora
