#include "PolkitCheck.h"

#include "LazyModule.h"

#include <polkit/polkit.h>

#include <unistd.h>

namespace {

QString describe(const GError* error)
{
    return error ? QString::fromUtf8(error->message) : QStringLiteral("no reason given");
}

// GLib ends the process when its shared system bus connection closes; a restart of the
// system bus must not take the time tracker (and its unsaved time) down with it.
void keepProcessWhenSystemBusCloses()
{
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr)) {
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        g_object_unref(bus);
    }
}

} // namespace

VELMORA_MODULE_ENTRY velmora::PolkitCheckAnswer velmora_polkit_check(const char* actionId)
{
    velmora::PolkitCheckAnswer answer;
    GError* error = nullptr;
    keepProcessWhenSystemBusCloses();
    PolkitAuthority* authority = polkit_authority_get_sync(nullptr, &error);
    if (!authority) {
        answer.lastRefusalReason =
            QStringLiteral("polkit is not reachable (%1)").arg(describe(error));
        answer.unavailableReason =
            QStringLiteral("The system's authorization service (polkit) could not be reached: "
                           "%1.")
                .arg(describe(error));
        g_clear_error(&error);
        return answer;
    }
    // The process itself is the subject, so an agent of this user's session can answer.
    PolkitSubject* subject = polkit_unix_process_new_for_owner(getpid(), 0, getuid());
    PolkitAuthorizationResult* result = polkit_authority_check_authorization_sync(
        authority, subject, actionId, nullptr,
        POLKIT_CHECK_AUTHORIZATION_FLAGS_ALLOW_USER_INTERACTION, nullptr, &error);
    if (!result) {
        answer.lastRefusalReason =
            QStringLiteral("polkit could not decide (%1)").arg(describe(error));
        answer.unavailableReason =
            QStringLiteral("The system's authorization service (polkit) gave no answer: %1.")
                .arg(describe(error));
    } else if (polkit_authorization_result_get_is_authorized(result)) {
        answer.granted = true;
    } else if (polkit_authorization_result_get_dismissed(result)) {
        answer.lastRefusalReason = QStringLiteral("the authentication was cancelled");
    } else if (polkit_authorization_result_get_is_challenge(result)) {
        answer.lastRefusalReason =
            QStringLiteral("an administrator's password is needed and no authentication agent "
                           "asked for it");
        answer.unavailableReason =
            QStringLiteral("No authentication agent is running in this session to ask for an "
                           "administrator's password. Desktops start one with the session (for "
                           "example polkit-gnome-authentication-agent-1); start yours and try "
                           "again.");
    } else {
        answer.lastRefusalReason = QStringLiteral("the authentication failed or was refused");
    }
    g_clear_error(&error);
    if (result)
        g_object_unref(result);
    g_object_unref(subject);
    g_object_unref(authority);
    return answer;
}
