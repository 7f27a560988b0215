#include "QVPaymoPoster.h"

#include "QVPaymoService.h"
#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

QVPaymoService QVPaymoPoster::service()
{
    return QVPaymoService(host(), logPrefix(),
                          declaredSetting(QStringLiteral("PaymoServiceDomain")));
}

QWidget* QVPaymoPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _titleField = form->addTextField(tr("Description:"), QStringLiteral("_titleField"),
                                     tr("%@ stands for the time"));
    _usernameField = form->addTextField(tr("Login:"), QStringLiteral("_usernameField"));
    _passwordField = form->addSecureTextField(tr("Password:"), QStringLiteral("_passwordField"));
    _apiField = form->addTextField(tr("API key:"), QStringLiteral("_apiField"));
    _projectsPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    _tasksPopupButton = form->addPopUp(tr("Task:"), QStringLiteral("_tasksPopupButton"),
                                       [this] { refreshTasks(); });
    return form;
}

void QVPaymoPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
}

void QVPaymoPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _titleField->setText(setup.value(QStringLiteral("title")).toString());
    _usernameField->setText(setup.value(QStringLiteral("user")).toString());
    _passwordField->setText(QVPaymoService::keychainItem(_usernameField->text()).read(host()));
    _apiField->setText(setup.value(QStringLiteral("api")).toString());

    refreshProjects();
    _projectsPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    refreshTasks();
    _tasksPopupButton->selectItemWithIdentifier(setup.value(QStringLiteral("task")).toString());
}

QVariantMap QVPaymoPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("Paymo")},
        {QStringLiteral("title"), _titleField->text()},
        {QStringLiteral("user"), _usernameField->text()},
        {QStringLiteral("api"), _apiField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("task"), _tasksPopupButton->identifierOfSelectedItem()},
    };
    QVPaymoService::keychainItem(_usernameField->text()).store(host(), _passwordField->text());
    return setup;
}

bool QVPaymoPoster::validateDataConsistency()
{
    setupView();
    return !_titleField->text().isEmpty() && !_usernameField->text().isEmpty() &&
           !_passwordField->text().isEmpty() && !_apiField->text().isEmpty() &&
           !_projectsPopupButton->titleOfSelectedItem().isEmpty() &&
           !_tasksPopupButton->titleOfSelectedItem().isEmpty();
}

bool QVPaymoPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

std::optional<QString> QVPaymoPoster::loginWithUsername(const QString& login,
                                                        const QString& password,
                                                        const QString& apiKey)
{
    return service().loginWithUsername(login, password, apiKey);
}

void QVPaymoPoster::logoutWithToken(const QString& token, const QString& apiKey)
{
    service().logoutWithToken(token, apiKey);
}

void QVPaymoPoster::refreshProjects()
{
    setupView();
    _projectsPopupButton->removeAllItems();
    _projectsPopupButton->addEntries(service().projectsForAccount(
        _usernameField->text(), _passwordField->text(), _apiField->text()));
}

void QVPaymoPoster::refreshTasks()
{
    setupView();
    if (_projectsPopupButton->identifierOfSelectedItem().isEmpty())
        refreshProjects();
    const QString projectID = _projectsPopupButton->identifierOfSelectedItem();
    if (projectID.isEmpty())
        return;
    _tasksPopupButton->removeAllItems();
    _tasksPopupButton->addEntries(service().tasksForProject(
        _usernameField->text(), _passwordField->text(), _apiField->text(), projectID));
}
