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
    m_connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;

    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(m_connection, &xcb_screensaver_id);
    if (extension == nullptr || !extension->present)
        return;

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return;
    m_root = screens.data->root;
    m_available = XScreenSaverIdleSource::idleSeconds().has_value();
}

XScreenSaverIdleSource::~XScreenSaverIdleSource()
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

QString XScreenSaverIdleSource::name() const
{
    return QStringLiteral("X11 screen saver extension");
}

bool XScreenSaverIdleSource::isAvailable() const
{
    return m_available;
}

std::optional<double> XScreenSaverIdleSource::idleSeconds()
{
    if (m_connection == nullptr || m_root == 0 || xcb_connection_has_error(m_connection))
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    xcb_screensaver_query_info_reply_t* reply = xcb_screensaver_query_info_reply(
        m_connection, xcb_screensaver_query_info(m_connection, m_root), &error);
    std::free(error);
    if (reply == nullptr)
        return std::nullopt;
    const double seconds = reply->ms_since_user_input / 1000.0;
    std::free(reply);
    return seconds;
}

} // namespace velmora
