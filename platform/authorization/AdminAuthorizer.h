#pragma once

namespace velmora {

// Asks the user to prove administrator rights. Nothing is run with those rights;
// the answer only gates starting and stopping the clock.
class AdminAuthorizer
{
public:
    virtual ~AdminAuthorizer() = default;
    // Interactive; any error, refusal or cancel answers false. Nothing is remembered.
    virtual bool authorizeAdministrator() = 0;

    static AdminAuthorizer& instance();                   // polkit unless a test installed another
    static void setInstance(AdminAuthorizer* authorizer); // not owned; nullptr restores polkit
};

} // namespace velmora
