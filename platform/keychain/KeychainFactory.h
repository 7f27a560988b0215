#pragma once

#include "BackendChoice.h"
#include "Keychain.h"

namespace velmora {

// The keychain of this desktop. On Linux that is always the Secret Service: the session
// bus starts the service on the first call when it knows how, and while none answers each
// call says Unavailable with the reason, so the choice never comes back empty.
class KeychainFactory
{
public:
    static BackendChoice<Keychain> create();
};

} // namespace velmora
