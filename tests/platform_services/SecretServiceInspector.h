#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Looks at the Secret Service behind the keychain's back, with libsecret directly:
// what items exist for an item name and account, and locking the default collection.
class SecretServiceInspector
{
public:
    struct Item
    {
        QString label;
        QString collectionPath;
        QString schemaName; // the "xdg:schema" attribute
        QByteArray secret;
    };

    static QList<Item> items(const QString& itemName, const QString& account);
    static QString defaultCollectionPath();

    static void lockDefaultCollection();
    // Unlocks with the keyring's password, without a prompt (gnome-keyring only).
    static void unlockDefaultCollection(const QByteArray& password);
};
