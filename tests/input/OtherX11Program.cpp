/*
 * Acts as a second X client that can take key grabs on the root window and move a keysym to
 * another key. The constructor opens the connection and finds the root window, which the grabs
 * need. A key move is remembered so that it can be undone, and quit() undoes it, releases the
 * grabs and closes the connection, in that order. The destructor calls quit() as well, which does
 * nothing more after an earlier call.
 */
#include "OtherX11Program.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

OtherX11Program::OtherX11Program(const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    // xcb_connect returns an object even when it fails, so success is tested by its error state,
    // and a failed connection still has to be disconnected.
    _connection = xcb_connect(name.constData(), nullptr);
    // Takes the root window of the first screen.
    if (xcb_connection_has_error(_connection) == 0)
        _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
}

OtherX11Program::~OtherX11Program()
{
    quit();
}

bool OtherX11Program::isConnected() const
{
    return _connection != nullptr && xcb_connection_has_error(_connection) == 0;
}

// A keysym may sit on several keycodes, and each one is grabbed. The first refusal ends the loop
// and gives false; grabs granted before it stay until quit().
bool OtherX11Program::grab(uint32_t keysym, uint16_t modifierMask)
{
    if (!isConnected())
        return false;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(_connection);
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
    // The list ends with XCB_NO_SYMBOL. A null or empty list means that no key types the keysym,
    // which counts as not granted.
    bool granted = keycodes != nullptr && *keycodes != XCB_NO_SYMBOL;
    for (xcb_keycode_t* code = keycodes; granted && code && *code != XCB_NO_SYMBOL; ++code) {
        xcb_generic_error_t* error = xcb_request_check(
            _connection, xcb_grab_key_checked(_connection, 0, _root, modifierMask, *code,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        granted = error == nullptr;
        std::free(error);
    }
    std::free(keycodes);
    xcb_key_symbols_free(symbols);
    return granted;
}

bool OtherX11Program::moveKeysymToAnotherKey(uint32_t keysym)
{
    if (!isConnected() || _moved)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(_connection);
    // Both ends of the range count: keycodes 8 to 255 make 248 rows.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        _connection, xcb_get_keyboard_mapping(_connection, setup->min_keycode, count), nullptr);
    if (mapping == nullptr)
        return false;
    const int perKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    std::optional<Moved> moved;
    for (int i = 0; i < count; ++i) {
        const xcb_keysym_t* row = keysyms + i * perKeycode;
        const bool unused =
            std::all_of(row, row + perKeycode, [](xcb_keysym_t k) { return k == 0; });
        // Looks only at the first column, the keysym typed without modifiers, and keeps the whole
        // row so that shifted symbols move too. X keycodes start at 8, so 0 in to can mean that
        // none was found yet.
        if (!moved && row[0] == keysym) {
            moved = Moved{uint8_t(setup->min_keycode + i), 0, {row, row + perKeycode}};
        }
        if (unused && moved && moved->to == 0 && i > 0)
            moved->to = uint8_t(setup->min_keycode + i);
    }
    // An unused keycode may come before the key itself: look again from the start.
    for (int i = 0; moved && moved->to == 0 && i < count; ++i) {
        const xcb_keysym_t* row = keysyms + i * perKeycode;
        if (std::all_of(row, row + perKeycode, [](xcb_keysym_t k) { return k == 0; }))
            moved->to = uint8_t(setup->min_keycode + i);
    }
    std::free(mapping);
    if (!moved || moved->to == 0)
        return false;
    // The new key is filled before the old one is emptied, so the keysym is on some key
    // throughout.
    if (!setKeysyms(moved->to, moved->keysyms) ||
        !setKeysyms(moved->from, std::vector<uint32_t>(moved->keysyms.size(), 0)))
        return false;
    _moved = moved;
    return true;
}

void OtherX11Program::restoreKeyboard()
{
    if (!_moved)
        return;
    // The original key is filled first here too, and the borrowed keycode is then emptied again.
    setKeysyms(_moved->from, _moved->keysyms);
    setKeysyms(_moved->to, std::vector<uint32_t>(_moved->keysyms.size(), 0));
    _moved.reset();
}

bool OtherX11Program::setKeysyms(uint8_t keycode, const std::vector<uint32_t>& keysyms)
{
    xcb_generic_error_t* error = xcb_request_check(
        _connection, xcb_change_keyboard_mapping_checked(_connection, 1, keycode,
                                                         uint8_t(keysyms.size()), keysyms.data()));
    const bool changed = error == nullptr;
    std::free(error);
    return changed;
}

void OtherX11Program::quit()
{
    // Must come before the disconnect, since it sends its requests over this connection.
    restoreKeyboard();
    if (isConnected()) {
        // Release the grabs and wait until the server has done so, so that a grab that
        // follows on another connection cannot overtake the release.
        xcb_ungrab_key(_connection, XCB_GRAB_ANY, _root, XCB_MOD_MASK_ANY);
        std::free(
            xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr));
    }
    if (_connection != nullptr)
        xcb_disconnect(_connection);
    _connection = nullptr;
}
