#pragma once

#include "AdminAuthorizer.h"
#include "AlertService.h"
#include "Keychain.h"

namespace velmora {

// The platform services the program runs with, handed in by whoever wires it together:
// the application at start (the backends its factories chose) or a test (its doubles).
// They are in use for as long as this object lives; one made later, while it lives,
// takes over and hands back when it ends, so a test or a single call can run in a world
// of its own without resetting anything. Nothing here is owned.
class PlatformServices
{
public:
    PlatformServices(Keychain& keychain, AdminAuthorizer& authorizer, AlertService& alerts);
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    Keychain& keychain() const { return _keychain; }
    AdminAuthorizer& authorizer() const { return _authorizer; }
    AlertService& alerts() const { return _alerts; }

    // The services in use. Calling it before anything was wired is a fault of the
    // program, not of the user: it ends the process with a message saying so.
    static PlatformServices& current();
    static bool isWired();

private:
    Keychain& _keychain;
    AdminAuthorizer& _authorizer;
    AlertService& _alerts;
    PlatformServices* _previous;
};

// A message and its informative text with one OK button, through the alerts in use.
void showAlert(const QString& message, const QString& informative);

} // namespace velmora
