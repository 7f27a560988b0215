/*
 * Builds the Secret Service keychain unconditionally and pairs it with a description in words.
 */
#include "KeychainFactory.h"

#include "SecretServiceKeychain.h"

namespace velmora {

BackendChoice<Keychain> KeychainFactory::create()
{
    return {std::make_unique<SecretServiceKeychain>(),
            QStringLiteral("the Secret Service on the session bus")};
}

} // namespace velmora
