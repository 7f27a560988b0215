#include "QVInvoiceMachinePoster.h"

#include "QVInvoiceMachineService.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

QVInvoiceMachineService QVInvoiceMachinePoster::service()
{
    return QVInvoiceMachineService(host(), logPrefix(),
                                   declaredSetting(QStringLiteral("InvoiceMachineServiceDomain")));
}

QWidget* QVInvoiceMachinePoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _titleField = form->addTextField(tr("Description:"), QStringLiteral("_titleField"),
                                     tr("%@ stands for the time"));
    _addressField = form->addTextField(tr("Account:"), QStringLiteral("_addressField"),
                                       tr("the first part of your Invoice Machine address"));
    _apiField = form->addSecureTextField(tr("API token:"), QStringLiteral("_apiField"));
    _priceField = form->addTextField(tr("Price per hour:"), QStringLiteral("_priceField"));
    return form;
}

void QVInvoiceMachinePoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
}

void QVInvoiceMachinePoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _titleField->setText(setup.value(QStringLiteral("title")).toString());
    _addressField->setText(setup.value(QStringLiteral("address")).toString());
    _priceField->setText(setup.value(QStringLiteral("price")).toString());
    _apiField->setText(service().tokenForSetup(setup));
}

QVariantMap QVInvoiceMachinePoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("Invoice Machine")},
        {QStringLiteral("title"), _titleField->text()},
        {QStringLiteral("address"), _addressField->text()},
        {QStringLiteral("price"), _priceField->text()},
    };
    QVInvoiceMachineService::keychainItem(_addressField->text()).store(host(), _apiField->text());
    return setup;
}

bool QVInvoiceMachinePoster::validateDataConsistency()
{
    setupView();
    return !_titleField->text().isEmpty() && !_priceField->text().isEmpty() &&
           !_addressField->text().isEmpty() && !_apiField->text().isEmpty();
}

bool QVInvoiceMachinePoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}
