/*
 * Gives the whole process one keychain: the one set with setInstance() or, while none is set, a
 * Secret Service keychain made on first use.
 */
#include "Keychain.h"

#include "SecretServiceKeychain.h"

#include <atomic>

namespace velmora {

namespace {
std::atomic<Keychain*> installedKeychain{nullptr};
}

Keychain& Keychain::instance()
{
    if (Keychain* installed = installedKeychain.load())
        return *installed;
    static SecretServiceKeychain secretService;
    return secretService;
}

void Keychain::setInstance(Keychain* keychain)
{
    // Only the pointer is kept, so the keychain must outlive its use here; null brings the default
    // back.
    installedKeychain.store(keychain);
}

} // namespace velmora
