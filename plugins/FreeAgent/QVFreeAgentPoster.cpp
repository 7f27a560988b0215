#include "QVFreeAgentPoster.h"

#include "QVFreeAgentService.h"

#include "ZRIdPopUpButton.h"
#include "ZRNotesReviewPrompt.h"
#include "ZRSetupForm.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

QVFreeAgentService QVFreeAgentPoster::service()
{
    return QVFreeAgentService(host(), logPrefix(),
                              declaredSetting(QStringLiteral("FreeAgentServiceDomain")));
}

QWidget* QVFreeAgentPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _notesField = form->addTextField(tr("Comment:"), QStringLiteral("_notesField"),
                                     tr("%@ stands for the hours"));
    _addressField = form->addTextField(tr("Account:"), QStringLiteral("_addressField"),
                                       tr("the first part of your FreeAgent address"));
    _usernameField = form->addTextField(tr("E-mail:"), QStringLiteral("_usernameField"));
    _passwordField = form->addSecureTextField(tr("Password:"), QStringLiteral("_passwordField"));
    _projectPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectPopupButton"),
                                         [this] { refreshProjects(); });
    _taskPopupButton =
        form->addPopUp(tr("Task:"), QStringLiteral("_taskPopupButton"), [this] { refreshTasks(); });
    // "Add Task..." stands beside the task pop-up's refresh button.
    auto* addTaskButton = new QPushButton(tr("Add Task..."), _taskPopupButton->parentWidget());
    addTaskButton->setObjectName(QStringLiteral("_addTaskButton"));
    _taskPopupButton->parentWidget()->layout()->addWidget(addTaskButton);
    connect(addTaskButton, &QPushButton::clicked, this, [this] { addTask(); });
    _reviewButton = form->addCheckBox(tr("Review the comment before each post"),
                                      QStringLiteral("_reviewButton"));
    return form;
}

void QVFreeAgentPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
}

void QVFreeAgentPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _notesField->setText(setup.value(QStringLiteral("title")).toString());
    _addressField->setText(setup.value(QStringLiteral("address")).toString());
    _usernameField->setText(setup.value(QStringLiteral("user")).toString());
    _passwordField->setText(QVFreeAgentService::keychainItem(_usernameField->text()).read(host()));

    refreshProjects();
    _projectPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    refreshTasks();
    _taskPopupButton->selectItemWithIdentifier(setup.value(QStringLiteral("task")).toString());
    _reviewButton->setChecked(setup.value(QStringLiteral("review")).toBool());
}

QVariantMap QVFreeAgentPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("FreeAgent")},
        {QStringLiteral("title"), _notesField->text()},
        {QStringLiteral("address"), _addressField->text()},
        {QStringLiteral("user"), _usernameField->text()},
        {QStringLiteral("project"), _projectPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("task"), _taskPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("review"), _reviewButton->isChecked()},
    };
    QVFreeAgentService::keychainItem(_usernameField->text()).store(host(), _passwordField->text());
    return setup;
}

bool QVFreeAgentPoster::validateDataConsistency()
{
    setupView();
    return !_notesField->text().isEmpty() && !_addressField->text().isEmpty() &&
           !_usernameField->text().isEmpty() && !_passwordField->text().isEmpty() &&
           !_projectPopupButton->titleOfSelectedItem().isEmpty() &&
           !_taskPopupButton->titleOfSelectedItem().isEmpty();
}

bool QVFreeAgentPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup, [](const QString& comment) {
        return ZRNotesReviewPrompt::askForNotes(
            QStringLiteral("Please, review your post comments:"), QString(), comment);
    });
}

QVariantMap QVFreeAgentPoster::accountInfo() const
{
    return {{QStringLiteral("user"), _usernameField->text()},
            {QStringLiteral("password"), _passwordField->text()}};
}

void QVFreeAgentPoster::refreshProjects()
{
    setupView();
    _projectPopupButton->removeAllItems();
    _projectPopupButton->addEntries(
        service().projectsForAccountWithInfo(accountInfo(), _addressField->text()));
}

void QVFreeAgentPoster::refreshTasks()
{
    setupView();
    _taskPopupButton->removeAllItems();
    _taskPopupButton->addEntries(service().tasksForAccountWithInfo(
        accountInfo(), _addressField->text(), _projectPopupButton->identifierOfSelectedItem()));
}

void QVFreeAgentPoster::addTask()
{
    setupView();
    if (_projectPopupButton->identifierOfSelectedItem().isEmpty())
        refreshProjects();
    const QString projectID = _projectPopupButton->identifierOfSelectedItem();
    if (projectID.isEmpty()) {
        velmora::Alert noProject;
        noProject.messageText = QStringLiteral("You need to select a project to add the task to.");
        noProject.defaultButton = QStringLiteral("OK");
        host().runAlert(noProject);
        return;
    }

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
        refreshTasks();
        const int index = _taskPopupButton->findText(name, Qt::MatchExactly);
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
