/*
 * Lays out the Tick setup form and passes list loading and posting to a ZRTickService made for
 * each use from the host and the configured domain. The lambdas read the fields when they run, so
 * the password's keychain item follows the e-mail and account fields, and the task list follows
 * the selected project. Posting works from the setup map alone and does not touch the form.
 */
#include "ZRTickPoster.h"

#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"
#include "ZRTickService.h"

#include <QLineEdit>

ZRTickService ZRTickPoster::service()
{
    return ZRTickService(host(), declaredSetting(QStringLiteral("TickServiceDomain")));
}

void ZRTickPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Notes:"), QStringLiteral("_postTitleField"));
    _postAddressField =
        form.addAccountField(QStringLiteral("_postAddressField"), QStringLiteral("Tick"));
    _postUsernameField = form.addTextField(tr("E-mail:"), QStringLiteral("_postUsernameField"),
                                           {.key = QStringLiteral("user")});
    // The item comes from a service object because its name includes the domain which that object
    // was given.
    _postPasswordField = form.addSecureTextField(
        tr("Password:"), QStringLiteral("_postPasswordField"), {.item = [this] {
            return service().keychainItem(_postUsernameField->text(), _postAddressField->text());
        }});
    _projectsPopupButton =
        form.addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                      {.key = QStringLiteral("project"), .entries = [this] {
                           return service().projectsForAccount(_postUsernameField->text(),
                                                               _postPasswordField->text(),
                                                               _postAddressField->text());
                       }});
    // The project row must be added first, since this lambda reads its selection. The task pop-up
    // itself is not kept, as no other row depends on it.
    form.addPopUp(tr("Task:"), QStringLiteral("_tasksPopupButton"),
                  {.key = QStringLiteral("task"), .entries = [this] {
                       return service().tasksForProject(
                           _postUsernameField->text(), _postPasswordField->text(),
                           _postAddressField->text(),
                           _projectsPopupButton->identifierOfSelectedItem());
                   }});
    form.addCheckBox(tr("Review the notes before posting"), QStringLiteral("_reviewBeforePosting"),
                     {.key = QStringLiteral("review")});
}

bool ZRTickPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}
