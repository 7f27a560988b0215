#pragma once

#include <QString>

#include <optional>

namespace velmora {

// Qt's key codes in the X keyboard's terms: the keysym X11 grabs by and the keysym name
// the desktop portal's shortcut triggers use ("t", "F5", "Return").
class KeySymbolTable
{
public:
    struct Symbol
    {
        quint32 keysym = 0;
        QString name; // empty when the key has no name a portal trigger can use
    };

    // nullopt for modifier keys on their own and for keys without a keysym.
    static std::optional<Symbol> forQtKey(int key);
};

} // namespace velmora
