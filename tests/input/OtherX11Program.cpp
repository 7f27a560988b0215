#include "OtherX11Program.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

OtherX11Program::OtherX11Program(const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    m_connection = xcb_connect(name.constData(), nullptr);
    if (xcb_connection_has_error(m_connection) == 0)
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

OtherX11Program::~OtherX11Program()
{
    quit();
}

bool OtherX11Program::isConnected() const
{
    return m_connection != nullptr && xcb_connection_has_error(m_connection) == 0;
}

bool OtherX11Program::grab(uint32_t keysym, uint16_t modifierMask)
{
    if (!isConnected())
        return false;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
    bool granted = keycodes != nullptr && *keycodes != XCB_NO_SYMBOL;
    for (xcb_keycode_t* code = keycodes; granted && code && *code != XCB_NO_SYMBOL; ++code) {
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 0, m_root, modifierMask, *code,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        granted = error == nullptr;
        std::free(error);
    }
    std::free(keycodes);
    xcb_key_symbols_free(symbols);
    return granted;
}

void OtherX11Program::quit()
{
    if (isConnected()) {
        // Release the grabs and wait until the server has done so, so that a grab that
        // follows on another connection cannot overtake the release.
        xcb_ungrab_key(m_connection, XCB_GRAB_ANY, m_root, XCB_MOD_MASK_ANY);
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}
