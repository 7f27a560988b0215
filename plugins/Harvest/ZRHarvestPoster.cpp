#include "ZRHarvestPoster.h"

#include "ZRHarvestService.h"
#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

ZRHarvestService ZRHarvestPoster::service()
{
    return ZRHarvestService(host(), logPrefix(),
                            declaredSetting(QStringLiteral("HarvestServiceDomain")));
}

QWidget* ZRHarvestPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _postTitleField = form->addTextField(tr("Notes:"), QStringLiteral("_postTitleField"),
                                         tr("%@ stands for the time"));
    _postAddressField = form->addTextField(tr("Account:"), QStringLiteral("_postAddressField"),
                                           tr("the first part of your Harvest address"));
    _postUsernameField = form->addTextField(tr("Login:"), QStringLiteral("_postUsernameField"));
    _postPasswordField =
        form->addSecureTextField(tr("Password:"), QStringLiteral("_postPasswordField"));
    _projectsPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    _tasksPopupButton = form->addPopUp(tr("Task:"), QStringLiteral("_tasksPopupButton"),
                                       [this] { refreshTasks(); });
    return form;
}

void ZRHarvestPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
}

void ZRHarvestPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _postTitleField->setText(setup.value(QStringLiteral("title")).toString());
    _postAddressField->setText(setup.value(QStringLiteral("address")).toString());
    _postUsernameField->setText(setup.value(QStringLiteral("user")).toString());
    _postPasswordField->setText(
        ZRHarvestService::keychainItem(_postUsernameField->text(), _postAddressField->text())
            .read(host()));

    refreshProjects();
    _projectsPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    refreshTasks();
    _tasksPopupButton->selectItemWithIdentifier(setup.value(QStringLiteral("task")).toString());
}

QVariantMap ZRHarvestPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("Harvest")},
        {QStringLiteral("title"), _postTitleField->text()},
        {QStringLiteral("address"), _postAddressField->text()},
        {QStringLiteral("user"), _postUsernameField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("task"), _tasksPopupButton->identifierOfSelectedItem()},
    };
    ZRHarvestService::keychainItem(_postUsernameField->text(), _postAddressField->text())
        .store(host(), _postPasswordField->text());
    return setup;
}

bool ZRHarvestPoster::validateDataConsistency()
{
    setupView();
    return !_postTitleField->text().isEmpty() && !_postAddressField->text().isEmpty() &&
           !_postPasswordField->text().isEmpty() && !_postUsernameField->text().isEmpty() &&
           !_projectsPopupButton->titleOfSelectedItem().isEmpty() &&
           !_tasksPopupButton->titleOfSelectedItem().isEmpty();
}

bool ZRHarvestPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

void ZRHarvestPoster::refreshProjects()
{
    setupView();
    _projectsPopupButton->removeAllItems();
    log("removed items, getting project list");
    const QList<ZRListEntry> projects = service().projectsForAccount(
        _postUsernameField->text(), _postPasswordField->text(), _postAddressField->text());
    log("got project list");
    _projectsPopupButton->addEntries(projects);
}

void ZRHarvestPoster::refreshTasks()
{
    setupView();
    _tasksPopupButton->removeAllItems();
    _tasksPopupButton->addEntries(service().tasksForAccount(
        _postUsernameField->text(), _postPasswordField->text(), _postAddressField->text()));
}
