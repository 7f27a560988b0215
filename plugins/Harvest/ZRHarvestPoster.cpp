/*
 * Builds the setup form for Harvest posts and leaves the network work to ZRHarvestService. The
 * address, login and password fields are kept as members because the lambdas for the keychain item
 * and the two pop-ups read them later. Posting does not touch the form at all: it works from the
 * setup alone.
 */
#include "ZRHarvestPoster.h"

#include "ZRHarvestService.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

// Made anew for each use, so the domain setting is read again every time.
ZRHarvestService ZRHarvestPoster::service()
{
    return ZRHarvestService(host(), logPrefix(),
                            declaredSetting(QStringLiteral("HarvestServiceDomain")));
}

void ZRHarvestPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Notes:"), QStringLiteral("_postTitleField"));
    _postAddressField =
        form.addAccountField(QStringLiteral("_postAddressField"), QStringLiteral("Harvest"));
    _postUsernameField = form.addTextField(tr("Login:"), QStringLiteral("_postUsernameField"),
                                           {.key = QStringLiteral("user")});
    // The keychain item depends on both login and account, so those two fields are created first
    // and read when the lambda runs.
    _postPasswordField = form.addSecureTextField(
        tr("Password:"), QStringLiteral("_postPasswordField"), {.item = [this] {
            return ZRHarvestService::keychainItem(_postUsernameField->text(),
                                                  _postAddressField->text());
        }});
    form.addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                  {.key = QStringLiteral("project"), .entries = [this] {
                       log("removed items, getting project list");
                       const QList<ZRListEntry> projects = service().projectsForAccount(
                           _postUsernameField->text(), _postPasswordField->text(),
                           _postAddressField->text());
                       log("got project list");
                       return projects;
                   }});
    // Tasks are fetched for the whole account; the chosen project plays no part.
    form.addPopUp(tr("Task:"), QStringLiteral("_tasksPopupButton"),
                  {.key = QStringLiteral("task"), .entries = [this] {
                       return service().tasksForAccount(_postUsernameField->text(),
                                                        _postPasswordField->text(),
                                                        _postAddressField->text());
                   }});
}

bool ZRHarvestPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}
