#pragma once

#include <QString>

namespace velmora {

// Asks the user to prove administrator rights. Nothing is run with those rights;
// the answer only gates starting and stopping the clock.
class AdminAuthorizer
{
public:
    virtual ~AdminAuthorizer() = default;
    // Interactive; any error, refusal or cancel answers false. Nothing is remembered.
    virtual bool authorizeAdministrator() = 0;
    // After a false answer: why nobody could be asked (no polkit, no authentication
    // agent answering), in words for the user. Empty when the user was asked and
    // refused or cancelled, and after a grant.
    virtual QString unavailableReason() const { return {}; }
};

} // namespace velmora
