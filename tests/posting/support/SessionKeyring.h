#pragma once

#include "Keychain.h"
#include "SecretServiceKeychain.h"

#include <QList>
#include <QPair>

// The keyring daemon of the test's session, reached as the program reaches it (the Secret
// Service), that removes again at the end every item written through it, so the next test
// finds the keyring as this one did.
class SessionKeyring : public velmora::Keychain
{
public:
    ~SessionKeyring() override;

    Lookup find(const QString& itemName, const QString& account) override;
    Status store(const QString& itemName, const QString& account, const QString& password,
                 QString* error = nullptr) override;
    Status remove(const QString& itemName, const QString& account,
                  QString* error = nullptr) override;

    // How many times an item was added, changed or removed through this keyring.
    int writeCount() const { return _writes; }

private:
    velmora::SecretServiceKeychain _secretService;
    QList<QPair<QString, QString>> _written;
    int _writes = 0;
};
