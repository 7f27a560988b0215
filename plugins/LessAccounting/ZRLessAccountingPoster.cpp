/*
 * Builds the LessAccounting setup form, including a price field whose text is checked, stored as a
 * float and written back in plain decimals. Invoices are listed with the key and account then in
 * the fields, and posting goes straight to the service.
 */
#include "ZRLessAccountingPoster.h"

#include "ZRLessAccountingService.h"
#include "ZRSetupForm.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>

ZRLessAccountingService ZRLessAccountingPoster::service()
{
    return ZRLessAccountingService(host(),
                                   declaredSetting(QStringLiteral("LessAccountingServiceDomain")));
}

void ZRLessAccountingPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Description:"), QStringLiteral("_postTitleField"));
    _postAddressField =
        form.addAccountField(QStringLiteral("_postAddressField"), QStringLiteral("LessAccounting"));
    _postAPIKey = form.addSecureTextField(
        tr("API key:"), QStringLiteral("_postAPIKey"), {.item = [this] {
            return ZRLessAccountingService::keychainItem(_postAddressField->text());
        }});
    QLineEdit* pricePerHour = form.addTextField(
        tr("Price per hour:"), QStringLiteral("_pricePerHour"),
        {.key = QStringLiteral("pricehour"),
         .required = false,
         .initialText = QStringLiteral("0.00"),
         .shown =
             [](const QVariant& value) {
                 // Plain decimals matter because the validator below refuses exponents: a stored
                 // 100000 must come back as "100000", not "1e+05".
                 return ZRLessAccountingService::plainDecimal(value.toFloat());
             },
         .stored = [](const QString& text) { return QVariant::fromValue(price(text)); }});
    // The field is the validator's parent and so deletes it; setValidator itself takes no
    // ownership.
    auto* number = new QDoubleValidator(0.0, 1e9, 6, pricePerHour);
    number->setNotation(QDoubleValidator::StandardNotation);
    // The C locale makes the point the decimal sign on every system, in step with how price()
    // parses the text.
    number->setLocale(QLocale::c());
    pricePerHour->setValidator(number);
    form.addPopUp(tr("Invoice:"), QStringLiteral("_projectsPopupButton"),
                  {.key = QStringLiteral("project"), .entries = [this] {
                       return service().invoicesForAPIKey(_postAPIKey->text(),
                                                          _postAddressField->text());
                   }});
}

float ZRLessAccountingPoster::price(const QString& text)
{
    // Text that does not parse, the empty string included, becomes 0, so a price left blank is
    // stored as a number too.
    bool ok = false;
    const float value = QLocale::c().toFloat(text.trimmed(), &ok);
    return ok ? value : 0.0f;
}

bool ZRLessAccountingPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}
