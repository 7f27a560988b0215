#include "ZRActiveCollabPoster.h"

#include "ZRActiveCollabService.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

ZRActiveCollabService ZRActiveCollabPoster::service()
{
    return ZRActiveCollabService(host(), logPrefix(),
                                 declaredSetting(QStringLiteral("ActiveCollabServiceDomain")));
}

void ZRActiveCollabPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Description:"), QStringLiteral("_postTitleField"));
    _postAddressField = form.addTextField(
        tr("Account:"), QStringLiteral("_postAddressField"),
        {.key = QStringLiteral("address"),
         .placeholder = tr("your account, or your installation's whole host name")});
    // An older setup without a domain is on the hosted service; an empty one is the
    // user's own installation. The domain is loaded before the projects are refreshed,
    // so they come from this setup's installation and not from the one shown before.
    const QString hosted = service().defaultDomain();
    _domainField = form.addTextField(tr("Domain:"), QStringLiteral("_domainField"),
                                     {.key = QStringLiteral("domain"),
                                      .placeholder = tr("empty for an installation of your own"),
                                      .required = false,
                                      .initialText = hosted,
                                      .shown = [hosted](const QVariant& value) {
                                          return value.isValid() ? value.toString() : hosted;
                                      }});
    _postTokenField = form.addSecureTextField(
        tr("API token:"), QStringLiteral("_postTokenField"), {.item = [this] {
            return ZRActiveCollabService::keychainItem(_postAddressField->text());
        }});
    form.addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                  {.key = QStringLiteral("project"), .entries = [this] {
                       const QString token = _postTokenField->text();
                       return service().projectsForAccount(
                           ZRActiveCollabService::apiURL(_postAddressField->text(),
                                                         _domainField->text(),
                                                         QStringLiteral("projects"), token),
                           token);
                   }});
    // The service's billing statuses, in its numbering: the item at index n is status n.
    form.addChoice(tr("Billing:"), QStringLiteral("_billingPopupButton"), QStringLiteral("billing"),
                   {tr("Not billable"), tr("Billable"), tr("Pending payment"), tr("Billed")});
}

bool ZRActiveCollabPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}
