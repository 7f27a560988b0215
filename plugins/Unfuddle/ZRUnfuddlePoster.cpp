/*
 * Builds the setup view for posting time to an Unfuddle ticket and passes finished setups on to a
 * ZRUnfuddleService. The closures given to the form read the address, login and password fields
 * when they run, so both lists belong to the account as typed at that moment. The ticket list also
 * depends on the selected project. Posting doesn't touch the fields: it works from the setup map
 * alone.
 */
#include "ZRUnfuddlePoster.h"

#include "ZRUnfuddleService.h"

#include "ZRIdPopUpButton.h"
#include "ZRNotesReviewPrompt.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

// Returned by value and built anew for each call, so the domain setting is looked up each time and
// no state passes from one call to the next.
ZRUnfuddleService ZRUnfuddlePoster::service()
{
    return ZRUnfuddleService(host(), logPrefix(),
                             declaredSetting(QStringLiteral("UnfuddleServiceDomain")));
}

void ZRUnfuddlePoster::addSetupRows(ZRSetupForm& form)
{
    form.addTextField(tr("Name:"), QStringLiteral("_postNameField"),
                      {.key = QStringLiteral("name")});
    form.addTitleField(tr("Description:"), QStringLiteral("_postTitleField"));
    _postAddressField =
        form.addAccountField(QStringLiteral("_postAddressField"), QStringLiteral("Unfuddle"));
    _postUsernameField = form.addTextField(tr("Login:"), QStringLiteral("_postUsernameField"),
                                           {.key = QStringLiteral("user")});
    // The item is named from the login and account as typed when the closure runs. postWithSetup()
    // builds the same name from the setup's "user" and "address", which is how it finds the
    // password again.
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
    // With no project selected the identifier is empty, and tasksForAccount() then returns an
    // empty list without a request.
    form.addPopUp(tr("Ticket:"), QStringLiteral("_tasksPopupButton"),
                  {.key = QStringLiteral("task"), .entries = [this] {
                       return service().tasksForAccount(
                           _postUsernameField->text(), _postPasswordField->text(),
                           _postAddressField->text(),
                           _projectsPopupButton->identifierOfSelectedItem());
                   }});
    // A new setup reviews its posts until the user says otherwise.
    form.addCheckBox(tr("Review the description before each post"), QStringLiteral("_reviewButton"),
                     {.key = QStringLiteral("review"), .initiallyChecked = true});
}

// The review prompt is handed over on each post; the service calls it only when the setup's
// "review" is true.
bool ZRUnfuddlePoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup, &ZRNotesReviewPrompt::reviewComments);
}
