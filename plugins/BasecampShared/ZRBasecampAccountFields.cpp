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

void ZRBasecampAccountFields::addAccountRows(ZRSetupForm* form, const QString& addressName,
                                             const QString& apiKeyName)
{
    _addressField = form->addTextField(tr("Account:"), addressName,
                                       tr("the first part of your Basecamp address"));
    _apiKeyField = form->addSecureTextField(tr("API key:"), apiKeyName);
}

void ZRBasecampAccountFields::addSSLRow(ZRSetupForm* form)
{
    _useSSLButton = form->addCheckBox(tr("Use SSL"), QStringLiteral("_useSSLButton"));
    _useSSLButton->setToolTip(tr("Velmora always reaches Basecamp over a secure connection: "
                                 "the API key opens the whole account."));
    _useSSLButton->setChecked(true);
}

QString ZRBasecampAccountFields::address() const
{
    return _addressField->text();
}

QString ZRBasecampAccountFields::apiKey() const
{
    return _apiKeyField->text();
}

bool ZRBasecampAccountFields::useSSL() const
{
    return _useSSLButton->isChecked();
}

void ZRBasecampAccountFields::cleared()
{
    _useSSLButton->setChecked(true);
}

void ZRBasecampAccountFields::loadAccount(const ZRBasecampAccount& account,
                                          const QVariantMap& setup, const QString& legacyKey)
{
    _addressField->setText(setup.value(QStringLiteral("address")).toString());
    _apiKeyField->setText(account.apiKeyForSetup(setup, legacyKey));
}

void ZRBasecampAccountFields::loadSSL(const QVariantMap& setup)
{
    _useSSLButton->setChecked(!dontUseSSL(setup));
}

void ZRBasecampAccountFields::save(const ZRBasecampAccount& account, QVariantMap& setup) const
{
    setup.insert(QStringLiteral("address"), address());
    setup.insert(QStringLiteral("DontUseSSL"), !useSSL());
    account.storeAPIKey(address(), apiKey());
}

bool ZRBasecampAccountFields::isAccountFilled() const
{
    return !address().isEmpty() && !apiKey().isEmpty();
}

bool ZRBasecampAccountFields::dontUseSSL(const QVariantMap& setup)
{
    return setup.value(QStringLiteral("DontUseSSL")).toBool();
}
