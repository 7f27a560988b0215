#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>

class QLineEdit;
class ZRSetupForm;

// The account rows of a Basecamp setup view, bound the same way by the three Basecamp
// plug-ins: the account name ("address"), the API key (a secure field, kept in the
// keychain item the three share) and the SSL check box ("DontUseSSL").
class ZRBasecampAccountFields
{
public:
    // Adds the address and API key rows; the plug-ins name the fields their own way.
    // legacyKey: where an older setup of the plug-in still carries the key.
    void addAccountRows(ZRSetupForm& form, const QString& addressName, const QString& apiKeyName,
                        const QString& legacyKey);
    // Adds the check box row ("_useSSLButton"), on for a new setup and unless a setup's
    // "DontUseSSL" is yes.
    static void addSSLRow(ZRSetupForm& form);

    QString address() const;
    QString apiKey() const;

    // The boolean a setup holds under "DontUseSSL" (absent: no).
    static bool dontUseSSL(const QVariantMap& setup);

private:
    QPointer<QLineEdit> _addressField;
    QPointer<QLineEdit> _apiKeyField;
};
