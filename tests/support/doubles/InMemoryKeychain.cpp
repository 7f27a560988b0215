#include "InMemoryKeychain.h"

namespace velmora {

Keychain::Lookup InMemoryKeychain::find(const QString& itemName, const QString& account)
{
    Lookup lookup;
    if (unavailable(&lookup.error)) {
        lookup.status = Status::Unavailable;
        return lookup;
    }
    const auto item = m_items.constFind({itemName, account});
    if (item != m_items.constEnd()) {
        lookup.status = Status::Ok;
        lookup.password = *item;
    }
    return lookup;
}

Keychain::Status InMemoryKeychain::store(const QString& itemName, const QString& account,
                                         const QString& password, QString* error)
{
    if (unavailable(error))
        return Status::Unavailable;
    const auto item = m_items.find({itemName, account});
    if (item != m_items.end() && *item == password)
        return Status::Ok;
    m_items.insert({itemName, account}, password);
    ++m_writes;
    return Status::Ok;
}

Keychain::Status InMemoryKeychain::remove(const QString& itemName, const QString& account,
                                          QString* error)
{
    if (unavailable(error))
        return Status::Unavailable;
    if (m_items.remove({itemName, account}) == 0)
        return Status::NotFound;
    ++m_writes;
    return Status::Ok;
}

void InMemoryKeychain::setUnavailable(const QString& message)
{
    m_unavailableMessage = message;
}

bool InMemoryKeychain::unavailable(QString* error) const
{
    if (m_unavailableMessage.isEmpty())
        return false;
    if (error)
        *error = m_unavailableMessage;
    return true;
}

} // namespace velmora
