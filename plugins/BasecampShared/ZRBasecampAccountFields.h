#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>

class QCheckBox;
class QLineEdit;
class ZRBasecampAccount;
class ZRSetupForm;

// The account rows of a Basecamp setup view: the account name, the API key (a secure
// field, kept in the keychain) and the SSL check box, loaded from and saved to a setup
// the same way by the three Basecamp plug-ins.
class ZRBasecampAccountFields
{
public:
    // Adds the address and API key rows; the plug-ins name the fields their own way.
    void addAccountRows(ZRSetupForm* form, const QString& addressName, const QString& apiKeyName);
    // Adds the check box row ("_useSSLButton").
    void addSSLRow(ZRSetupForm* form);

    QString address() const;
    QString apiKey() const;
    bool useSSL() const;

    // After the form emptied everything: the SSL check box is on for a new setup.
    void cleared();
    // Account name from "address", the key from the keychain (or legacyKey of an older
    // setup).
    void loadAccount(const ZRBasecampAccount& account, const QVariantMap& setup,
                     const QString& legacyKey);
    // The check box: on unless "DontUseSSL" is yes.
    void loadSSL(const QVariantMap& setup);
    // "address" and "DontUseSSL" into the setup; the key into the keychain.
    void save(const ZRBasecampAccount& account, QVariantMap& setup) const;
    // The account name and the key are filled in.
    bool isAccountFilled() const;

    // The boolean a setup holds under "DontUseSSL" (absent: no).
    static bool dontUseSSL(const QVariantMap& setup);

private:
    QPointer<QLineEdit> _addressField;
    QPointer<QLineEdit> _apiKeyField;
    QPointer<QCheckBox> _useSSLButton;
};
