#include "ZRTickPoster.h"

#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"
#include "ZRTickService.h"

#include <QCheckBox>
#include <QLineEdit>

ZRTickService ZRTickPoster::service()
{
    return ZRTickService(host(), declaredSetting(QStringLiteral("TickServiceDomain")));
}

QWidget* ZRTickPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _postTitleField = form->addTextField(tr("Notes:"), QStringLiteral("_postTitleField"),
                                         tr("%@ stands for the time"));
    _postAddressField = form->addTextField(tr("Account:"), QStringLiteral("_postAddressField"),
                                           tr("the first part of your Tick address"));
    _postUsernameField = form->addTextField(tr("E-mail:"), QStringLiteral("_postUsernameField"));
    _postPasswordField =
        form->addSecureTextField(tr("Password:"), QStringLiteral("_postPasswordField"));
    _projectsPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    _tasksPopupButton = form->addPopUp(tr("Task:"), QStringLiteral("_tasksPopupButton"),
                                       [this] { refreshTasks(); });
    _reviewBeforePosting = form->addCheckBox(tr("Review the notes before posting"),
                                             QStringLiteral("_reviewBeforePosting"));
    return form;
}

void ZRTickPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
}

void ZRTickPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _postTitleField->setText(setup.value(QStringLiteral("title")).toString());
    _postAddressField->setText(setup.value(QStringLiteral("address")).toString());
    _postUsernameField->setText(setup.value(QStringLiteral("user")).toString());
    _postPasswordField->setText(
        service().keychainItem(_postUsernameField->text(), _postAddressField->text()).read(host()));

    refreshProjects();
    _projectsPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    refreshTasks();
    _tasksPopupButton->selectItemWithIdentifier(setup.value(QStringLiteral("task")).toString());
    _reviewBeforePosting->setChecked(setup.value(QStringLiteral("review")).toBool());
}

QVariantMap ZRTickPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("Tick")},
        {QStringLiteral("title"), _postTitleField->text()},
        {QStringLiteral("address"), _postAddressField->text()},
        {QStringLiteral("user"), _postUsernameField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("task"), _tasksPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("review"), _reviewBeforePosting->isChecked()},
    };
    service()
        .keychainItem(_postUsernameField->text(), _postAddressField->text())
        .store(host(), _postPasswordField->text());
    return setup;
}

bool ZRTickPoster::validateDataConsistency()
{
    setupView();
    return !_postTitleField->text().isEmpty() && !_postAddressField->text().isEmpty() &&
           !_postPasswordField->text().isEmpty() && !_postUsernameField->text().isEmpty() &&
           !_projectsPopupButton->titleOfSelectedItem().isEmpty() &&
           !_tasksPopupButton->titleOfSelectedItem().isEmpty();
}

bool ZRTickPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

QList<ZRListEntry> ZRTickPoster::projectsForAccount(const QString& login, const QString& password,
                                                    const QString& company)
{
    return service().projectsForAccount(login, password, company);
}

QList<ZRListEntry> ZRTickPoster::tasksForAccount(const QString& login, const QString& password,
                                                 const QString& company)
{
    setupView();
    return service().tasksForProject(login, password, company,
                                     _projectsPopupButton->identifierOfSelectedItem());
}

void ZRTickPoster::refreshProjects()
{
    setupView();
    _projectsPopupButton->removeAllItems();
    _projectsPopupButton->addEntries(projectsForAccount(
        _postUsernameField->text(), _postPasswordField->text(), _postAddressField->text()));
}

void ZRTickPoster::refreshTasks()
{
    setupView();
    _tasksPopupButton->removeAllItems();
    _tasksPopupButton->addEntries(tasksForAccount(
        _postUsernameField->text(), _postPasswordField->text(), _postAddressField->text()));
}
