/*
 * Builds the FreeAgent setup form and adds a task-creating dialog to it; the requests themselves
 * go through a QVFreeAgentService made for the call. The task list follows the selected project,
 * and addTask uses the same selection, creates the task and then refreshes the task pop-up to
 * select it. Lists and task creation take the login from the widgets, so they need the setup view;
 * posting works from the setup map.
 */
#include "QVFreeAgentPoster.h"

#include "QVFreeAgentService.h"

#include "ZRIdPopUpButton.h"
#include "ZRNotesReviewPrompt.h"
#include "ZRSetupForm.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

QVFreeAgentService QVFreeAgentPoster::service()
{
    return QVFreeAgentService(host(), logPrefix(),
                              declaredSetting(QStringLiteral("FreeAgentServiceDomain")));
}

void QVFreeAgentPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Comment:"), QStringLiteral("_notesField"),
                       tr("%@ stands for the hours"));
    _addressField =
        form.addAccountField(QStringLiteral("_addressField"), QStringLiteral("FreeAgent"));
    _usernameField = form.addTextField(tr("E-mail:"), QStringLiteral("_usernameField"),
                                       {.key = QStringLiteral("user")});
    _passwordField = form.addSecureTextField(
        tr("Password:"), QStringLiteral("_passwordField"),
        {.item = [this] { return QVFreeAgentService::keychainItem(_usernameField->text()); }});
    _projectPopupButton = form.addPopUp(tr("Project:"), QStringLiteral("_projectPopupButton"),
                                        {.key = QStringLiteral("project"), .entries = [this] {
                                             return service().projectsForAccountWithInfo(
                                                 accountInfo(), _addressField->text());
                                         }});
    _taskPopupButton = form.addPopUp(tr("Task:"), QStringLiteral("_taskPopupButton"),
                                     {.key = QStringLiteral("task"), .entries = [this] {
                                          return service().tasksForAccountWithInfo(
                                              accountInfo(), _addressField->text(),
                                              _projectPopupButton->identifierOfSelectedItem());
                                      }});
    // "Add Task..." stands beside the task pop-up's refresh button.
    auto* addTaskButton = new QPushButton(tr("Add Task..."), _taskPopupButton->parentWidget());
    addTaskButton->setObjectName(QStringLiteral("_addTaskButton"));
    // The button joins the row that holds the pop-up, so it must come after addPopUp; its parent,
    // the row widget, deletes it.
    _taskPopupButton->parentWidget()->layout()->addWidget(addTaskButton);
    connect(addTaskButton, &QPushButton::clicked, this, [this] { addTask(); });
    form.addCheckBox(tr("Review the comment before each post"), QStringLiteral("_reviewButton"),
                     {.key = QStringLiteral("review")});
}

bool QVFreeAgentPoster::postWithDictionary(const QVariantMap& setup)
{
    // The prompt is passed as a function, so the service decides whether and at what point to run
    // it.
    return service().postWithSetup(setup, &ZRNotesReviewPrompt::reviewComments);
}

QVariantMap QVFreeAgentPoster::accountInfo() const
{
    return {{QStringLiteral("user"), _usernameField->text()},
            {QStringLiteral("password"), _passwordField->text()}};
}

void QVFreeAgentPoster::addTask()
{
    // The fields and pop-ups used below are null until addSetupRows has run, so the view is asked
    // for first.
    setupView();
    // With nothing selected the list may simply not be loaded yet; one refresh is tried and the
    // selection read again before giving up.
    if (_projectPopupButton->identifierOfSelectedItem().isEmpty())
        form().refresh(_projectPopupButton);
    const QString projectID = _projectPopupButton->identifierOfSelectedItem();
    if (projectID.isEmpty()) {
        velmora::Alert noProject;
        noProject.messageText = QStringLiteral("You need to select a project to add the task to.");
        noProject.defaultButton = QStringLiteral("OK");
        host().runAlert(noProject);
        return;
    }

    // Declared before the alert that points to it, the field outlives it, and its text can still
    // be read after the alert closes.
    QLineEdit nameField(QStringLiteral("New Task"));
    nameField.setObjectName(QStringLiteral("_newTaskNameField"));
    nameField.setFixedSize(290, 22);
    velmora::Alert ask;
    ask.messageText = QStringLiteral("Please, enter the task's name:");
    ask.defaultButton = QStringLiteral("Create");
    ask.alternateButton = QStringLiteral("Cancel");
    ask.accessoryView = &nameField;
    if (host().runAlert(ask).response != velmora::AlertResponse::Default)
        return;

    const QString name = nameField.text();
    if (service().createTask(name, projectID, _addressField->text(), _usernameField->text(),
                             _passwordField->text())) {
        // createTask's result serves as a yes or no here, so the refresh is what brings the new
        // task and its identifier into the pop-up.
        form().refresh(_taskPopupButton);
        const int index = _taskPopupButton->findText(name, Qt::MatchExactly);
        // findText gives -1 when the refreshed list lacks the name, and the selection then stays
        // as the refresh left it.
        if (index >= 0)
            _taskPopupButton->setCurrentIndex(index);
        return;
    }
    velmora::Alert failed;
    failed.messageText = QStringLiteral("Couldn't create the task.");
    failed.informativeText = QStringLiteral("There might already be a task with the same name.");
    failed.defaultButton = QStringLiteral("OK");
    host().runAlert(failed);
}
