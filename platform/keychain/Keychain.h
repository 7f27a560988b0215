#pragma once

#include <QString>

namespace velmora {

// Generic passwords, found by an item name and an account. The one real
// implementation speaks the Secret Service; nothing is ever kept in a plain file.
class Keychain
{
public:
    enum class Status {
        Ok,
        NotFound,
        Unavailable, // no Secret Service, or its collection is locked and could not be unlocked
        Failed,
    };
    struct Lookup
    {
        Status status = Status::NotFound;
        QString password; // empty unless status is Ok
        QString error;    // a message for the user or the log; never holds the secret
    };

    virtual ~Keychain() = default;

    virtual Lookup find(const QString& itemName, const QString& account) = 0;
    // Adds the item, or replaces the password of an existing one.
    virtual Status store(const QString& itemName, const QString& account, const QString& password,
                         QString* error = nullptr) = 0;
    virtual Status remove(const QString& itemName, const QString& account,
                          QString* error = nullptr) = 0;
};

} // namespace velmora
