/*
 * Lays out the setup view shared by the plug-ins that post to a project, calling the derived class
 * for its own rows between the title and the account.
 */
#include "ZRBasecampProjectPoster.h"

#include "ZRSetupForm.h"

ZRBasecampProjectPoster::ZRBasecampProjectPoster(const QString& titleLabel)
    : _titleLabel(titleLabel)
{
}

void ZRBasecampProjectPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(_titleLabel, QStringLiteral("_postTitleField"));
    addOwnRows(form);
    // Older setups carried the key under "user".
    _account.addAccountRows(form, QStringLiteral("_postAddressField"),
                            QStringLiteral("_postUsernameField"), QStringLiteral("user"));
    form.addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                  {.key = QStringLiteral("project"), .entries = [this] {
                       // Runs when the pop-up wants its entries, so it uses the account name and
                       // key in the fields at that time, not those of a saved setup.
                       const ZRBasecampAccount basecamp = account();
                       return basecamp.projectsForAccount(
                           _account.apiKey(), basecamp.placeholderPassword(), _account.address());
                   }});
    ZRBasecampAccountFields::addSSLRow(form);
}
