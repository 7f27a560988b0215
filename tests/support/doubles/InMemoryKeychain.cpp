/*
 * Keeps passwords in a map keyed by item name and account together. Finding, storing and removing
 * each ask unavailable() first, so while a message is set they leave the map and the write count
 * alone, and the items can be found again once it is cleared.
 */
#include "InMemoryKeychain.h"

namespace velmora {

Keychain::Lookup InMemoryKeychain::find(const QString& itemName, const QString& account)
{
    Lookup lookup;
    if (unavailable(&lookup.error)) {
        lookup.status = Status::Unavailable;
        return lookup;
    }
    const auto item = _items.constFind({itemName, account});
    if (item != _items.constEnd()) {
        lookup.status = Status::Ok;
        lookup.password = *item;
    }
    // Without a match, status is still the one Lookup starts with.
    return lookup;
}

Keychain::Status InMemoryKeychain::store(const QString& itemName, const QString& account,
                                         const QString& password, QString* error)
{
    if (unavailable(error))
        return Status::Unavailable;
    // Storing an equal password again answers Ok without counting: storing "a", "a", "b" makes two
    // writes.
    const auto item = _items.find({itemName, account});
    if (item != _items.end() && *item == password)
        return Status::Ok;
    _items.insert({itemName, account}, password);
    ++_writes;
    return Status::Ok;
}

Keychain::Status InMemoryKeychain::remove(const QString& itemName, const QString& account,
                                          QString* error)
{
    if (unavailable(error))
        return Status::Unavailable;
    if (_items.remove({itemName, account}) == 0)
        return Status::NotFound;
    ++_writes;
    return Status::Ok;
}

void InMemoryKeychain::setUnavailable(const QString& message)
{
    _unavailableMessage = message;
}

bool InMemoryKeychain::unavailable(QString* error) const
{
    if (_unavailableMessage.isEmpty())
        return false;
    // store() and remove() default error to null.
    if (error)
        *error = _unavailableMessage;
    return true;
}

} // namespace velmora
