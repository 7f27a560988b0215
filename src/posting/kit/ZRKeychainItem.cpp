/*
 * Reads and stores one secret through the host's keychain calls, under an item name and an account
 * fixed at construction. A missing item is an ordinary empty result, while a keychain that fails
 * is logged and shown to the user in an alert, so callers need not report it again.
 */
#include "ZRKeychainItem.h"

#include "ZRPostingHost.h"

namespace {
void tellKeychainFailure(ZRPostingHost& host, const QString& reason)
{
    velmora::Alert alert;
    alert.messageText = QStringLiteral("Could not use the keyring.");
    alert.defaultButton = QStringLiteral("OK");
    alert.informativeText =
        (reason.isEmpty() ? QString() : reason + u' ') +
        QStringLiteral("Velmora keeps passwords and tokens only in the desktop's keyring. "
                       "Please make sure a keyring (such as GNOME Keyring or KeePassXC) is "
                       "running and unlocked, and try again.");
    host.runAlert(alert);
}
} // namespace

ZRKeychainItem::ZRKeychainItem(const QString& itemName, const QString& account)
    : _itemName(itemName), _account(account)
{
}

ZRKeychainItem ZRKeychainItem::named(const QStringList& parts, const QString& account)
{
    // The parts are joined without a separator: "ann", "@", "acme" become "QVVLann@acme". Changing
    // the parts or their order makes secrets stored earlier unfindable.
    return ZRKeychainItem(QStringLiteral("QVVL") + parts.join(QString()), account);
}

QString ZRKeychainItem::read(ZRPostingHost& host, bool* readable) const
{
    return readWithLegacyFallback(host, {}, QString(), readable);
}

QString ZRKeychainItem::readWithLegacyFallback(ZRPostingHost& host, const QVariantMap& setup,
                                               const QString& legacyKey, bool* readable) const
{
    const velmora::Keychain::Lookup found = host.findKeychainItem(_itemName, _account);
    if (readable)
        *readable = true;
    if (found.status == velmora::Keychain::Status::Ok)
        return found.password;
    // This comes before the failure check, so an old setup's secret is used even when the keychain
    // fails, with no alert and *readable still true.
    if (!legacyKey.isEmpty() && setup.contains(legacyKey))
        return setup.value(legacyKey).toString();
    // NotFound falls through to the empty string; *readable is what tells it from a failure.
    if (found.status != velmora::Keychain::Status::NotFound) {
        if (readable)
            *readable = false;
        host.log("Keychain item %@ could not be read: %@", _itemName, found.error);
        tellKeychainFailure(host, found.error);
    }
    return QStringLiteral("");
}

bool ZRKeychainItem::store(ZRPostingHost& host, const QString& secret) const
{
    QString error;
    if (host.addPasswordToKeychain(_account, secret, _itemName, &error))
        return true;
    host.log("Keychain item %@ could not be stored: %@", _itemName, error);
    tellKeychainFailure(host, error);
    return false;
}
