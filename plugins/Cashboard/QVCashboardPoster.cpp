/*
 * Builds the Cashboard setup form and hands posting and list fetching to a QVCashboardService made
 * afresh for the call. The list callbacks read the account, login and password from the form's
 * widgets when they run, so a list can be fetched with what is typed there; posting works from the
 * setup map instead. The task list depends on the project pop-up's selection.
 */
#include "QVCashboardPoster.h"

#include "QVCashboardService.h"
#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

QVCashboardService QVCashboardPoster::service()
{
    return QVCashboardService(host(), declaredSetting(QStringLiteral("CashboardServiceDomain")));
}

void QVCashboardPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Notes:"), QStringLiteral("_notesField"));
    _addressField =
        form.addAccountField(QStringLiteral("_addressField"), QStringLiteral("Cashboard"));
    _usernameField = form.addTextField(tr("E-mail:"), QStringLiteral("_usernameField"),
                                       {.key = QStringLiteral("user")});
    // The keychain item is worked out when the form asks for it, so it follows the e-mail address
    // then in the field.
    _passwordField = form.addSecureTextField(
        tr("Password:"), QStringLiteral("_passwordField"),
        {.item = [this] { return QVCashboardService::keychainItem(_usernameField->text()); }});
    _projectPopupButton = form.addPopUp(tr("Project:"), QStringLiteral("_projectPopupButton"),
                                        {.key = QStringLiteral("project"), .entries = [this] {
                                             return service().projectsForAccountWithInfo(
                                                 accountInfo(), _addressField->text());
                                         }});
    // Takes the project selected at the moment of the fetch; with none selected the service
    // returns an empty list.
    form.addPopUp(tr("Line item:"), QStringLiteral("_taskPopupButton"),
                  {.key = QStringLiteral("task"), .entries = [this] {
                       return service().lineItemsForAccountWithInfo(
                           accountInfo(), _addressField->text(),
                           _projectPopupButton->identifierOfSelectedItem());
                   }});
    form.addCheckBox(tr("Review the notes before posting"), QStringLiteral("_reviewButton"),
                     {.key = QStringLiteral("review")});
}

bool QVCashboardPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

QVariantMap QVCashboardPoster::accountInfo() const
{
    return {{QStringLiteral("user"), _usernameField->text()},
            {QStringLiteral("password"), _passwordField->text()}};
}
