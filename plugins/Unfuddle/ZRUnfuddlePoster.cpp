#include "ZRUnfuddlePoster.h"

#include "ZRUnfuddleService.h"

#include "ZRIdPopUpButton.h"
#include "ZRNotesReviewPrompt.h"
#include "ZRSetupForm.h"

#include <QCheckBox>
#include <QLineEdit>

ZRUnfuddleService ZRUnfuddlePoster::service()
{
    return ZRUnfuddleService(host(), logPrefix(),
                             declaredSetting(QStringLiteral("UnfuddleServiceDomain")));
}

QWidget* ZRUnfuddlePoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _postNameField = form->addTextField(tr("Name:"), QStringLiteral("_postNameField"));
    _postTitleField = form->addTextField(tr("Description:"), QStringLiteral("_postTitleField"),
                                         tr("%@ stands for the time"));
    _postAddressField = form->addTextField(tr("Account:"), QStringLiteral("_postAddressField"),
                                           tr("the first part of your Unfuddle address"));
    _postUsernameField = form->addTextField(tr("Login:"), QStringLiteral("_postUsernameField"));
    _postPasswordField =
        form->addSecureTextField(tr("Password:"), QStringLiteral("_postPasswordField"));
    _projectsPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    _tasksPopupButton = form->addPopUp(tr("Ticket:"), QStringLiteral("_tasksPopupButton"),
                                       [this] { refreshTasks(); });
    _reviewButton = form->addCheckBox(tr("Review the description before each post"),
                                      QStringLiteral("_reviewButton"));
    _reviewButton->setChecked(true);
    return form;
}

void ZRUnfuddlePoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
    // A new setup reviews its posts until the user says otherwise.
    _reviewButton->setChecked(true);
}

void ZRUnfuddlePoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _postNameField->setText(setup.value(QStringLiteral("name")).toString());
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
    _reviewButton->setChecked(setup.value(QStringLiteral("review")).toBool());
}

QVariantMap ZRUnfuddlePoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("Unfuddle")},
        {QStringLiteral("name"), _postNameField->text()},
        {QStringLiteral("title"), _postTitleField->text()},
        {QStringLiteral("address"), _postAddressField->text()},
        {QStringLiteral("user"), _postUsernameField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("task"), _tasksPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("review"), _reviewButton->isChecked()},
    };
    service()
        .keychainItem(_postUsernameField->text(), _postAddressField->text())
        .store(host(), _postPasswordField->text());
    return setup;
}

bool ZRUnfuddlePoster::validateDataConsistency()
{
    setupView();
    return !_postNameField->text().isEmpty() && !_postTitleField->text().isEmpty() &&
           !_postAddressField->text().isEmpty() && !_postPasswordField->text().isEmpty() &&
           !_postUsernameField->text().isEmpty() &&
           !_projectsPopupButton->titleOfSelectedItem().isEmpty() &&
           !_tasksPopupButton->titleOfSelectedItem().isEmpty();
}

bool ZRUnfuddlePoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup, [](const QString& description) {
        return ZRNotesReviewPrompt::askForNotes(
            QStringLiteral("Please, review your post comments:"), QString(), description);
    });
}

void ZRUnfuddlePoster::refreshProjects()
{
    setupView();
    _projectsPopupButton->removeAllItems();
    _projectsPopupButton->addEntries(service().projectsForAccount(
        _postUsernameField->text(), _postPasswordField->text(), _postAddressField->text()));
}

void ZRUnfuddlePoster::refreshTasks()
{
    setupView();
    _tasksPopupButton->removeAllItems();
    _tasksPopupButton->addEntries(service().tasksForAccount(
        _postUsernameField->text(), _postPasswordField->text(), _postAddressField->text(),
        _projectsPopupButton->identifierOfSelectedItem()));
}
