/*
 * Forwards each request to a check function looked up by name in a separately loaded module;
 * failing to load it counts as a refusal.
 */
#include "PolkitAdminAuthorizer.h"

#include "LazyModule.h"
#include "PolkitCheck.h"

namespace velmora {

bool PolkitAdminAuthorizer::authorizeAdministrator()
{
    QString error;
    // polkit and GLib's D-Bus client are loaded with the first request.
    const auto check = reinterpret_cast<PolkitCheck::Entry>(
        LazyModule::resolve(PolkitCheck::moduleName, PolkitCheck::entrySymbol, &error));
    if (!check) {
        _lastRefusalReason = error;
        _unavailableReason =
            QStringLiteral("The system's authorization service (polkit) could not be reached: "
                           "%1.")
                .arg(error);
        return false;
    }
    // Both reasons are overwritten on each request, so nothing from an earlier refusal lingers
    // after a grant.
    const PolkitCheckAnswer answer = check(actionId);
    _lastRefusalReason = answer.lastRefusalReason;
    _unavailableReason = answer.unavailableReason;
    return answer.granted;
}

} // namespace velmora
