#pragma once

#include "AdminAuthorizer.h"

#include <QString>

namespace velmora {

// Asks polkit whether this process may perform our action, letting the user's
// authentication agent ask for an administrator's password. The action
// "io.velmora.Velmora.control-timer" is declared auth_admin in io.velmora.Velmora.policy,
// so no answer is kept between two calls. Blocks until polkit and the agent answer.
class PolkitAdminAuthorizer : public AdminAuthorizer
{
public:
    static constexpr const char* actionId = "io.velmora.Velmora.control-timer";

    bool authorizeAdministrator() override;

    // Why the last call answered false (no system bus, no polkit, refused, ...); empty
    // after a grant. For the log.
    QString lastRefusalReason() const { return _lastRefusalReason; }
    QString unavailableReason() const override { return _unavailableReason; }

private:
    QString _lastRefusalReason;
    QString _unavailableReason;
};

} // namespace velmora
