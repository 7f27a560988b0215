#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

// Another program on the same X display: a connection of its own that grabs keys on
// the root window the way a desktop's shortcut daemon would.
class OtherX11Program
{
public:
    explicit OtherX11Program(const QString& display);
    ~OtherX11Program();
    OtherX11Program(const OtherX11Program&) = delete;
    OtherX11Program& operator=(const OtherX11Program&) = delete;

    bool isConnected() const;
    // Grabs the key of keysym with exactly the X modifier mask; true when the X server
    // granted it.
    bool grab(uint32_t keysym, uint16_t modifierMask);
    // Changes the keyboard mapping the way a layout switch would: the key that types
    // keysym moves to an unused keycode. True when done; restoreKeyboard() undoes it.
    bool moveKeysymToAnotherKey(uint32_t keysym);
    void restoreKeyboard();

    // Leaves the display, and with it every grab it held.
    void quit();

private:
    bool setKeysyms(uint8_t keycode, const std::vector<uint32_t>& keysyms);

    xcb_connection_t* _connection = nullptr;
    uint32_t _root = 0;
    struct Moved
    {
        uint8_t from = 0;
        uint8_t to = 0;
        std::vector<uint32_t> keysyms;
    };
    std::optional<Moved> _moved;
};
