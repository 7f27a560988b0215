/*
 * Sets up the Invoice Machine form and passes each post on to a service object built for that one
 * call, so nothing is kept between posts.
 */
#include "QVInvoiceMachinePoster.h"

#include "QVInvoiceMachineService.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

QVInvoiceMachineService QVInvoiceMachinePoster::service()
{
    return QVInvoiceMachineService(host(), logPrefix(),
                                   declaredSetting(QStringLiteral("InvoiceMachineServiceDomain")));
}

void QVInvoiceMachinePoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Description:"), QStringLiteral("_titleField"));
    _addressField =
        form.addAccountField(QStringLiteral("_addressField"), QStringLiteral("Invoice Machine"));
    // The item closure reads the account field each time it runs, so the token follows the account
    // name typed at that moment; _addressField must be assigned by then.
    form.addSecureTextField(
        tr("API token:"), QStringLiteral("_apiField"),
        {.item = [this] { return QVInvoiceMachineService::keychainItem(_addressField->text()); },
         .legacyKey = QStringLiteral("api")});
    form.addTextField(tr("Price per hour:"), QStringLiteral("_priceField"),
                      {.key = QStringLiteral("price")});
}

bool QVInvoiceMachinePoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}
