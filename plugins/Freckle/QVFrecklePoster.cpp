/*
 * Builds the Freckle setup form and passes posts on to a QVFreckleService created for the call.
 * The account name and token are read from the widgets when the project list is refreshed, while a
 * post reads what it needs from the setup and the keychain.
 */
#include "QVFrecklePoster.h"

#include "QVFreckleService.h"
#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

QVFreckleService QVFrecklePoster::service()
{
    return QVFreckleService(host(), logPrefix(),
                            declaredSetting(QStringLiteral("FreckleServiceDomain")));
}

void QVFrecklePoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Description:"), QStringLiteral("_titleField"));
    _addressField =
        form.addAccountField(QStringLiteral("_addressField"), QStringLiteral("Freckle"));
    form.addTextField(
        tr("User:"), QStringLiteral("_usernameField"),
        {.key = QStringLiteral("user"), .placeholder = tr("the user the entries are made for")});
    // The item is named after the account, not the user. "api" is also the key tokenForSetup falls
    // back on, so the two must stay the same.
    _apiField = form.addSecureTextField(
        tr("API token:"), QStringLiteral("_apiField"),
        {.item = [this] { return QVFreckleService::keychainItem(_addressField->text()); },
         .legacyKey = QStringLiteral("api")});
    _projectsPopupButton =
        form.addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                      {.key = QStringLiteral("project"), .refresh = [this] {
                           // A list that could not be had leaves the pop-up as it was.
                           if (const auto projects = service().projectsForAccount(
                                   _addressField->text(), _apiField->text()))
                               _projectsPopupButton->refill(*projects);
                       }});
}

bool QVFrecklePoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}
