/*
 * Builds the Paymo setup form and passes list loading and posting to a service object made anew
 * for each use. The form's lambdas read the fields when they run, so a list is loaded with what
 * the user has entered by then. The task list depends on the project list, so refreshing it may
 * first load the projects.
 */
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

void QVPaymoPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Description:"), QStringLiteral("_titleField"));
    _usernameField = form.addTextField(tr("Login:"), QStringLiteral("_usernameField"),
                                       {.key = QStringLiteral("user")});
    // The item depends on the login, so it is worked out from the field on each request; the login
    // row has to exist before this lambda runs.
    _passwordField = form.addSecureTextField(
        tr("Password:"), QStringLiteral("_passwordField"),
        {.item = [this] { return QVPaymoService::keychainItem(_usernameField->text()); }});
    _apiField = form.addTextField(tr("API key:"), QStringLiteral("_apiField"),
                                  {.key = QStringLiteral("api")});
    _projectsPopupButton =
        form.addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                      {.key = QStringLiteral("project"), .entries = [this] {
                           return service().projectsForAccount(
                               _usernameField->text(), _passwordField->text(), _apiField->text());
                       }});
    // This row supplies a whole refresh instead of just entries, because refreshTasks may have to
    // leave the pop-up untouched.
    _tasksPopupButton =
        form.addPopUp(tr("Task:"), QStringLiteral("_tasksPopupButton"),
                      {.key = QStringLiteral("task"), .refresh = [this] { refreshTasks(); }});
}

bool QVPaymoPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

void QVPaymoPoster::refreshTasks()
{
    if (_projectsPopupButton->identifierOfSelectedItem().isEmpty())
        form().refresh(_projectsPopupButton);
    // Read again, because the refresh above may have given the pop-up a selection.
    const QString projectID = _projectsPopupButton->identifierOfSelectedItem();
    if (projectID.isEmpty())
        return;
    _tasksPopupButton->refill(service().tasksForProject(
        _usernameField->text(), _passwordField->text(), _apiField->text(), projectID));
}
