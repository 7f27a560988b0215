/*
 * Builds the KashFlow setup form and turns a saved setup into one invoice line. The form works as
 * a chain: login and password fetch the customers, and the chosen customer's identifier fetches
 * the invoices. Posting reads the login, rates and invoice from the setup and the password from
 * the keychain, then leaves the sending to a service object made for that call.
 */
#include "QVKashFlowPoster.h"

#include "QVKashFlowService.h"
#include "ZRIdPopUpButton.h"
#include "ZRNotesReviewPrompt.h"
#include "ZRPostFormat.h"
#include "ZRSetupForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>

QVKashFlowService QVKashFlowPoster::service()
{
    return QVKashFlowService(host(), logPrefix(),
                             declaredSetting(QStringLiteral("KashFlowServiceDomain")));
}

int QVKashFlowPoster::wholeNumber(const QString& text)
{
    // At most nine digits are captured, so the largest value, 999999999, fits an int and toInt
    // cannot overflow. Leading spaces and a sign are accepted and whatever follows the digits is
    // ignored: " -12abc" gives -12, while ".5" has no leading digit and gives 0.
    static const QRegularExpression leadingInteger(QStringLiteral("^\\s*([+-]?[0-9]{1,9})"));
    const QRegularExpressionMatch match = leadingInteger.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

void QVKashFlowPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Description:"), QStringLiteral("_titleField"));
    form.addCheckBox(tr("Review before posting"), QStringLiteral("_reviewButton"),
                     {.key = QStringLiteral("review")});
    // The rates are whole numbers.
    const auto rate = [](const QString& key) {
        // Both rate fields share this description and differ only in their key. The stored value
        // is an int, which is what postWithDictionary reads back with toInt.
        return ZRSetupForm::Text{
            .key = key,
            .required = false,
            .initialText = QStringLiteral("0"),
            .shown = [](const QVariant& value) { return QString::number(value.toInt()); },
            .stored = [](const QString& text) { return QVariant(wholeNumber(text)); }};
    };
    form.addTextField(tr("Hourly rate:"), QStringLiteral("_rateField"),
                      rate(QStringLiteral("rate")));
    form.addTextField(tr("VAT rate (%):"), QStringLiteral("_VATRateField"),
                      rate(QStringLiteral("VATRate")));
    _usernameField = form.addTextField(tr("Login:"), QStringLiteral("_usernameField"),
                                       {.key = QStringLiteral("user")});
    _passwordField = form.addSecureTextField(
        tr("Password:"), QStringLiteral("_passwordField"),
        {.item = [this] { return QVKashFlowService::keychainItem(_usernameField->text()); }});
    _customerPopUp = form.addPopUp(tr("Customer:"), QStringLiteral("_customerPopUp"),
                                   {.key = QStringLiteral("customer"), .entries = [this] {
                                        // Uses the login and password as they stand in the fields,
                                        // so customers can be listed before the setup is saved.
                                        return service().customersForUser(_usernameField->text(),
                                                                          _passwordField->text());
                                    }});
    _invoicePopUp =
        form.addPopUp(tr("Invoice:"), QStringLiteral("_invoicePopUp"),
                      {.key = QStringLiteral("invoice"), .refresh = [this] { refreshInvoices(); }});
}

void QVKashFlowPoster::refreshInvoices()
{
    // This test has to come before the list is cleared, so that the beep leaves the invoices
    // already shown in place.
    if (_customerPopUp->titleOfSelectedItem().isEmpty()) {
        QApplication::beep();
        return;
    }
    // Clearing comes before the fetch, so a failed fetch leaves an empty pop-up and not the
    // invoices of another customer.
    _invoicePopUp->removeAllItems();
    _invoicePopUp->addEntries(
        service().invoicesForUser(_usernameField->text(), _passwordField->text(),
                                  _customerPopUp->identifierOfSelectedItem()));
}

bool QVKashFlowPoster::postWithDictionary(const QVariantMap& setup)
{
    const QString timeString = host().currentTimeString();
    QString description =
        ZRPostFormat::noteFromTemplate(setup.value(QStringLiteral("title")).toString(), timeString);
    QVKashFlowService::InvoiceLine line;
    // Taken before the review prompt opens, so however long the editing lasts, the seconds posted
    // stay the same.
    line.seconds = host().currentTime();
    if (setup.value(QStringLiteral("review")).toBool())
        description = ZRNotesReviewPrompt::reviewNotes(description, timeString);
    const QString login = setup.value(QStringLiteral("user")).toString();
    bool readable = true;
    // The password is looked up under the login saved in the setup, the same item the form's
    // password field uses. If the keychain cannot be read, nothing is sent.
    const QString password = QVKashFlowService::keychainItem(login).read(host(), &readable);
    if (!readable)
        return false;
    line.invoiceID = setup.value(QStringLiteral("invoice")).toString();
    line.description = description;
    line.rate = setup.value(QStringLiteral("rate")).toInt();
    line.VATRate = setup.value(QStringLiteral("VATRate")).toInt();
    return service().insertInvoiceLine(login, password, line);
}
