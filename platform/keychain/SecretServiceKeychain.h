#pragma once

#include "Keychain.h"

namespace velmora {

// The keychain on Linux: generic passwords in the Secret Service's default collection
// (GNOME Keyring, KeePassXC, KWallet), found by the attributes "service" (the item
// name) and "account". Items written by other programs with the same attributes, such
// as `secret-tool store service X account Y`, are found too. Spoken over Qt D-Bus
// (SecretServiceClient). Calls block until the service answers, for at most 25 seconds a
// call; an unlock prompt, when the service shows one, is part of that wait, for at most
// two minutes.
class SecretServiceKeychain : public Keychain
{
public:
    Lookup find(const QString& itemName, const QString& account) override;
    // Writes nothing when the stored password is already the same.
    Status store(const QString& itemName, const QString& account, const QString& password,
                 QString* error = nullptr) override;
    Status remove(const QString& itemName, const QString& account,
                  QString* error = nullptr) override;
};

} // namespace velmora
