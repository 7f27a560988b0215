#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class ZRPostingHost;

// Where a plug-in keeps its password or token: a keychain item whose name begins with
// "QVVL" and is formed from the account fields, with the login (or account) name as
// the keychain account. Secrets never go into a posting setup; old setups that still
// carry one under a key of their own are read, and lose it at the next save.
class ZRKeychainItem
{
public:
    ZRKeychainItem(const QString& itemName, const QString& account);
    // "QVVL" followed by the parts, e.g. named({login, "@", account}, login).
    static ZRKeychainItem named(const QStringList& parts, const QString& account);

    QString itemName() const { return _itemName; }
    QString account() const { return _account; }

    // The stored secret; "" when there is none. When the keychain cannot be used at all
    // the user is told why and *readable is set to false.
    QString read(ZRPostingHost& host, bool* readable = nullptr) const;
    // As read(), falling back to the setup's legacyKey when the keychain holds nothing.
    QString readWithLegacyFallback(ZRPostingHost& host, const QVariantMap& setup,
                                   const QString& legacyKey, bool* readable = nullptr) const;
    // Adds the item or replaces a differing secret; tells the user when the keychain
    // refused, since the secret would otherwise be lost silently.
    bool store(ZRPostingHost& host, const QString& secret) const;

private:
    QString _itemName;
    QString _account;
};
