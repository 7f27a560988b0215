/*
 * Passes each keychain call on to the session's Secret Service and keeps two separate notes: the
 * items stored, which the destructor removes, and a count of real changes.
 */
#include "SessionKeyring.h"

SessionKeyring::~SessionKeyring()
{
    for (const auto& [item, account] : _written)
        _secretService.remove(item, account);
}

velmora::Keychain::Lookup SessionKeyring::find(const QString& itemName, const QString& account)
{
    return _secretService.find(itemName, account);
}

velmora::Keychain::Status SessionKeyring::store(const QString& itemName, const QString& account,
                                                const QString& password, QString* error)
{
    // Read before the store, which overwrites it: storing the password already there leaves the
    // count alone.
    const Lookup before = _secretService.find(itemName, account);
    const Status status = _secretService.store(itemName, account, password, error);
    // Noted whatever the status, once per item and account.
    if (!_written.contains(qMakePair(itemName, account)))
        _written.append({itemName, account});
    if (status == Status::Ok && !(before.status == Status::Ok && before.password == password))
        ++_writes;
    return status;
}

velmora::Keychain::Status SessionKeyring::remove(const QString& itemName, const QString& account,
                                                 QString* error)
{
    const Status status = _secretService.remove(itemName, account, error);
    if (status == Status::Ok)
        ++_writes;
    return status;
}
