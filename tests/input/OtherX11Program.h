#pragma once

#include <QString>

#include <cstdint>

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
    // Leaves the display, and with it every grab it held.
    void quit();

private:
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
};
