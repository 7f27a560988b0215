#include "ZRActiveCollabPoster.h"

#include "ZRActiveCollabService.h"
#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

ZRActiveCollabService ZRActiveCollabPoster::service()
{
    return ZRActiveCollabService(host(), logPrefix(),
                                 declaredSetting(QStringLiteral("ActiveCollabServiceDomain")));
}

QWidget* ZRActiveCollabPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _postTitleField = form->addTextField(tr("Description:"), QStringLiteral("_postTitleField"),
                                         tr("%@ stands for the time"));
    _postAddressField =
        form->addTextField(tr("Account:"), QStringLiteral("_postAddressField"),
                           tr("your account, or your installation's whole host name"));
    _domainField = form->addTextField(tr("Domain:"), QStringLiteral("_domainField"),
                                      tr("empty for an installation of your own"));
    _domainField->setText(service().defaultDomain());
    _postTokenField = form->addSecureTextField(tr("API token:"), QStringLiteral("_postTokenField"));
    _projectsPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    // The service's billing statuses, in its numbering: the item at index n is status n.
    _billingPopupButton = new QComboBox(form);
    _billingPopupButton->setObjectName(QStringLiteral("_billingPopupButton"));
    _billingPopupButton->addItems(
        {tr("Not billable"), tr("Billable"), tr("Pending payment"), tr("Billed")});
    static_cast<QFormLayout*>(form->layout())->addRow(tr("Billing:"), _billingPopupButton);
    return form;
}

void ZRActiveCollabPoster::clearView()
{
    if (!hasSetupView())
        return;
    // The billing pop-up keeps its selection.
    static_cast<ZRSetupForm*>(setupView())->clearControls();
    _domainField->setText(service().defaultDomain());
}

void ZRActiveCollabPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _postTitleField->setText(setup.value(QStringLiteral("title")).toString());
    _postAddressField->setText(setup.value(QStringLiteral("address")).toString());
    _postTokenField->setText(
        ZRActiveCollabService::keychainItem(_postAddressField->text()).read(host()));
    // The domain comes before the refresh, so the projects come from this setup's
    // installation and not from the one shown before.
    _domainField->setText(setup.contains(QStringLiteral("domain"))
                              ? setup.value(QStringLiteral("domain")).toString()
                              : service().defaultDomain());

    refreshProjects();
    _projectsPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    const int billing = setup.value(QStringLiteral("billing"), 0).toInt();
    _billingPopupButton->setCurrentIndex(
        billing >= 0 && billing < _billingPopupButton->count() ? billing : 0);
}

QVariantMap ZRActiveCollabPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("ActiveCollab")},
        {QStringLiteral("title"), _postTitleField->text()},
        {QStringLiteral("address"), _postAddressField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("billing"), _billingPopupButton->currentIndex()},
        {QStringLiteral("domain"), _domainField->text()},
    };
    ZRActiveCollabService::keychainItem(_postAddressField->text())
        .store(host(), _postTokenField->text());
    return setup;
}

bool ZRActiveCollabPoster::validateDataConsistency()
{
    setupView();
    return !_postTitleField->text().isEmpty() && !_postAddressField->text().isEmpty() &&
           !_postTokenField->text().isEmpty() &&
           !_projectsPopupButton->titleOfSelectedItem().isEmpty();
}

bool ZRActiveCollabPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

void ZRActiveCollabPoster::refreshProjects()
{
    setupView();
    _projectsPopupButton->removeAllItems();
    const QString token = _postTokenField->text();
    _projectsPopupButton->addEntries(service().projectsForAccount(
        ZRActiveCollabService::apiURL(_postAddressField->text(), _domainField->text(),
                                      QStringLiteral("projects"), token),
        token));
}
