/*
 * Adds the account rows to a form and keeps hold of the name and key fields, so that what is typed
 * can be read at any moment, before a setup is saved. The account rows must be added before the
 * address or key is asked for, since the fields exist only from then on.
 */
#include "ZRBasecampAccountFields.h"

#include "ZRBasecampAccount.h"
#include "ZRSetupForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("ZRBasecampAccountFields", text);
}
} // namespace

void ZRBasecampAccountFields::addAccountRows(ZRSetupForm& form, const QString& addressName,
                                             const QString& apiKeyName, const QString& legacyKey)
{
    _addressField = form.addAccountField(addressName, QStringLiteral("Basecamp"));
    // The keychain item is given as a function because it depends on the address field, whose text
    // can change while the form is open. The function captures this object, which must therefore
    // live as long as the form uses it.
    _apiKeyField = form.addSecureTextField(
        tr("API key:"), apiKeyName,
        {.item = [this] { return ZRBasecampAccount::keychainItem(address()); },
         .legacyKey = legacyKey});
}

void ZRBasecampAccountFields::addSSLRow(ZRSetupForm& form)
{
    // Stored inverted, so a checked box means "DontUseSSL" is no, which is also what a setup
    // without the key means.
    QCheckBox* useSSL = form.addCheckBox(
        tr("Use SSL"), QStringLiteral("_useSSLButton"),
        {.key = QStringLiteral("DontUseSSL"), .initiallyChecked = true, .storedInverted = true});
    useSSL->setToolTip(tr("Velmora always reaches Basecamp over a secure connection: "
                          "the API key opens the whole account."));
}

QString ZRBasecampAccountFields::address() const
{
    return _addressField->text();
}

QString ZRBasecampAccountFields::apiKey() const
{
    return _apiKeyField->text();
}

bool ZRBasecampAccountFields::dontUseSSL(const QVariantMap& setup)
{
    return setup.value(QStringLiteral("DontUseSSL")).toBool();
}
