/*
 * Asks the X server for its idle counter over a private xcb connection. The constructor connects,
 * checks for the extension, finds the root window and makes one trial query, whose success decides
 * availability.
 */
#include "XScreenSaverIdleSource.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace velmora {

XScreenSaverIdleSource::XScreenSaverIdleSource(const QString& displayName)
{
    const QByteArray display = displayName.toLocal8Bit();
    if (display.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return; // xcb_connect would fail anyway; skip the attempt
    int screenNumber = 0;
    // xcb_connect returns an object even on failure, and that too must be released, which the
    // destructor does.
    _connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (xcb_connection_has_error(_connection))
        return;

    // This reply belongs to xcb's cache and must not be freed.
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(_connection, &xcb_screensaver_id);
    if (extension == nullptr || !extension->present)
        return;

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(_connection));
    // Steps to the screen the display name selects: ":0.1" gives 1, so one step.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return;
    _root = screens.data->root;
    _available = XScreenSaverIdleSource::idleSeconds().has_value();
}

XScreenSaverIdleSource::~XScreenSaverIdleSource()
{
    if (_connection != nullptr)
        xcb_disconnect(_connection);
}

QString XScreenSaverIdleSource::name() const
{
    return QStringLiteral("X11 screen saver extension");
}

bool XScreenSaverIdleSource::isAvailable() const
{
    return _available;
}

std::optional<double> XScreenSaverIdleSource::idleSeconds()
{
    // A root of 0 means the constructor stopped early.
    if (_connection == nullptr || _root == 0 || xcb_connection_has_error(_connection))
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    xcb_screensaver_query_info_reply_t* reply = xcb_screensaver_query_info_reply(
        _connection, xcb_screensaver_query_info(_connection, _root), &error);
    // Error and reply are both the caller's to free; freeing null does nothing.
    std::free(error);
    if (reply == nullptr)
        return std::nullopt;
    // Dividing by a double keeps the fraction: 2500 ms gives 2.5.
    const double seconds = reply->ms_since_user_input / 1000.0;
    std::free(reply);
    return seconds;
}

} // namespace velmora
