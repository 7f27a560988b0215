#include "QVKashFlowPoster.h"

#include "QVKashFlowService.h"
#include "ZRIdPopUpButton.h"
#include "ZRNotesReviewPrompt.h"
#include "ZRPostFormat.h"
#include "ZRSetupForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>

QVKashFlowService QVKashFlowPoster::service()
{
    return QVKashFlowService(host(), logPrefix(),
                             declaredSetting(QStringLiteral("KashFlowServiceDomain")));
}

int QVKashFlowPoster::wholeNumber(const QString& text)
{
    static const QRegularExpression leadingInteger(QStringLiteral("^\\s*([+-]?[0-9]{1,9})"));
    const QRegularExpressionMatch match = leadingInteger.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QWidget* QVKashFlowPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _titleField = form->addTextField(tr("Description:"), QStringLiteral("_titleField"),
                                     tr("%@ stands for the time"));
    _reviewButton = form->addCheckBox(tr("Review before posting"), QStringLiteral("_reviewButton"));
    _rateField = form->addTextField(tr("Hourly rate:"), QStringLiteral("_rateField"));
    _VATRateField = form->addTextField(tr("VAT rate (%):"), QStringLiteral("_VATRateField"));
    _usernameField = form->addTextField(tr("Login:"), QStringLiteral("_usernameField"));
    _passwordField = form->addSecureTextField(tr("Password:"), QStringLiteral("_passwordField"));
    _customerPopUp = form->addPopUp(tr("Customer:"), QStringLiteral("_customerPopUp"),
                                    [this] { refreshCustomers(); });
    _invoicePopUp = form->addPopUp(tr("Invoice:"), QStringLiteral("_invoicePopUp"),
                                   [this] { refreshInvoices(); });
    return form;
}

void QVKashFlowPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
    _rateField->setText(QStringLiteral("0"));
    _VATRateField->setText(QStringLiteral("0"));
}

void QVKashFlowPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _titleField->setText(setup.value(QStringLiteral("title")).toString());
    _reviewButton->setChecked(setup.value(QStringLiteral("review")).toBool());
    _rateField->setText(QString::number(setup.value(QStringLiteral("rate")).toInt()));
    _VATRateField->setText(QString::number(setup.value(QStringLiteral("VATRate")).toInt()));
    _usernameField->setText(setup.value(QStringLiteral("user")).toString());
    _passwordField->setText(QVKashFlowService::keychainItem(_usernameField->text()).read(host()));

    refreshCustomers();
    _customerPopUp->selectItemWithIdentifier(setup.value(QStringLiteral("customer")).toString());
    refreshInvoices();
    _invoicePopUp->selectItemWithIdentifier(setup.value(QStringLiteral("invoice")).toString());
}

QVariantMap QVKashFlowPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("KashFlow")},
        {QStringLiteral("title"), _titleField->text()},
        {QStringLiteral("review"), _reviewButton->isChecked()},
        {QStringLiteral("rate"), wholeNumber(_rateField->text())},
        {QStringLiteral("VATRate"), wholeNumber(_VATRateField->text())},
        {QStringLiteral("user"), _usernameField->text()},
        {QStringLiteral("customer"), _customerPopUp->identifierOfSelectedItem()},
        {QStringLiteral("invoice"), _invoicePopUp->identifierOfSelectedItem()},
    };
    QVKashFlowService::keychainItem(_usernameField->text()).store(host(), _passwordField->text());
    return setup;
}

bool QVKashFlowPoster::validateDataConsistency()
{
    setupView();
    return !_titleField->text().isEmpty() && !_usernameField->text().isEmpty() &&
           !_passwordField->text().isEmpty() && !_customerPopUp->titleOfSelectedItem().isEmpty() &&
           !_invoicePopUp->titleOfSelectedItem().isEmpty();
}

void QVKashFlowPoster::refreshCustomers()
{
    setupView();
    _customerPopUp->removeAllItems();
    _customerPopUp->addEntries(
        service().customersForUser(_usernameField->text(), _passwordField->text()));
}

void QVKashFlowPoster::refreshInvoices()
{
    setupView();
    if (_customerPopUp->titleOfSelectedItem().isEmpty()) {
        QApplication::beep();
        return;
    }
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
    line.seconds = host().currentTime();
    if (setup.value(QStringLiteral("review")).toBool()) {
        description = ZRPostFormat::noteFromTemplate(
            ZRNotesReviewPrompt::askForNotes(QStringLiteral("Please, review the message notes:"),
                                             ZRNotesReviewPrompt::reviewInformativeText(),
                                             description),
            timeString);
    }
    const QString login = setup.value(QStringLiteral("user")).toString();
    bool readable = true;
    const QString password = QVKashFlowService::keychainItem(login).read(host(), &readable);
    if (!readable)
        return false;
    line.invoiceID = setup.value(QStringLiteral("invoice")).toString();
    line.description = description;
    line.rate = setup.value(QStringLiteral("rate")).toInt();
    line.VATRate = setup.value(QStringLiteral("VATRate")).toInt();
    return service().insertInvoiceLine(login, password, line);
}
