#include "QVCashboardPoster.h"

#include "QVCashboardService.h"
#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QCheckBox>
#include <QLineEdit>

QVCashboardService QVCashboardPoster::service()
{
    return QVCashboardService(host(), declaredSetting(QStringLiteral("CashboardServiceDomain")));
}

QWidget* QVCashboardPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _notesField = form->addTextField(tr("Notes:"), QStringLiteral("_notesField"),
                                     tr("%@ stands for the time"));
    _addressField = form->addTextField(tr("Account:"), QStringLiteral("_addressField"),
                                       tr("the first part of your Cashboard address"));
    _usernameField = form->addTextField(tr("E-mail:"), QStringLiteral("_usernameField"));
    _passwordField = form->addSecureTextField(tr("Password:"), QStringLiteral("_passwordField"));
    _projectPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectPopupButton"),
                                         [this] { refreshProjects(); });
    _taskPopupButton = form->addPopUp(tr("Line item:"), QStringLiteral("_taskPopupButton"),
                                      [this] { refreshTasks(); });
    _reviewButton =
        form->addCheckBox(tr("Review the notes before posting"), QStringLiteral("_reviewButton"));
    return form;
}

void QVCashboardPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
}

void QVCashboardPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _notesField->setText(setup.value(QStringLiteral("title")).toString());
    _addressField->setText(setup.value(QStringLiteral("address")).toString());
    _usernameField->setText(setup.value(QStringLiteral("user")).toString());
    _passwordField->setText(QVCashboardService::keychainItem(_usernameField->text()).read(host()));

    refreshProjects();
    _projectPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    refreshTasks();
    _taskPopupButton->selectItemWithIdentifier(setup.value(QStringLiteral("task")).toString());
    _reviewButton->setChecked(setup.value(QStringLiteral("review")).toBool());
}

QVariantMap QVCashboardPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("Cashboard")},
        {QStringLiteral("title"), _notesField->text()},
        {QStringLiteral("address"), _addressField->text()},
        {QStringLiteral("user"), _usernameField->text()},
        {QStringLiteral("project"), _projectPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("task"), _taskPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("review"), _reviewButton->isChecked()},
    };
    QVCashboardService::keychainItem(_usernameField->text()).store(host(), _passwordField->text());
    return setup;
}

bool QVCashboardPoster::validateDataConsistency()
{
    setupView();
    return !_notesField->text().isEmpty() && !_addressField->text().isEmpty() &&
           !_usernameField->text().isEmpty() && !_passwordField->text().isEmpty() &&
           !_projectPopupButton->titleOfSelectedItem().isEmpty() &&
           !_taskPopupButton->titleOfSelectedItem().isEmpty();
}

bool QVCashboardPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

QVariantMap QVCashboardPoster::accountInfo() const
{
    return {{QStringLiteral("user"), _usernameField->text()},
            {QStringLiteral("password"), _passwordField->text()}};
}

QList<ZRListEntry> QVCashboardPoster::projectsForAccountWithInfo(const QVariantMap& info,
                                                                 const QString& address)
{
    return service().projectsForAccountWithInfo(info, address);
}

QList<ZRListEntry> QVCashboardPoster::tasksForAccountWithInfo(const QVariantMap& info,
                                                              const QString& address)
{
    setupView();
    return service().lineItemsForAccountWithInfo(info, address,
                                                 _projectPopupButton->identifierOfSelectedItem());
}

void QVCashboardPoster::refreshProjects()
{
    setupView();
    _projectPopupButton->removeAllItems();
    _projectPopupButton->addEntries(
        projectsForAccountWithInfo(accountInfo(), _addressField->text()));
}

void QVCashboardPoster::refreshTasks()
{
    setupView();
    _taskPopupButton->removeAllItems();
    _taskPopupButton->addEntries(tasksForAccountWithInfo(accountInfo(), _addressField->text()));
}
