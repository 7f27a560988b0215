#pragma once

#include "Keychain.h"

#include <QMap>
#include <QPair>

namespace velmora {

// Test double: keeps passwords in memory with the same add, replace-if-different and
// read behaviour as the Secret Service keychain. Tests of other parts hand it to their
// PlatformServices and may make it answer as if no keychain were running.
class InMemoryKeychain : public Keychain
{
public:
    Lookup find(const QString& itemName, const QString& account) override;
    Status store(const QString& itemName, const QString& account, const QString& password,
                 QString* error = nullptr) override;
    Status remove(const QString& itemName, const QString& account,
                  QString* error = nullptr) override;

    // Every call then answers Unavailable with this message; an empty one ends that.
    void setUnavailable(const QString& message);
    // How many times an item was added, changed or removed.
    int writeCount() const { return _writes; }
    int itemCount() const { return int(_items.size()); }

private:
    bool unavailable(QString* error) const;

    QMap<QPair<QString, QString>, QString> _items;
    QString _unavailableMessage;
    int _writes = 0;
};

} // namespace velmora
