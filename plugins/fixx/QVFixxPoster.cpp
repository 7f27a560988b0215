#include "QVFixxPoster.h"

#include "QVFixxService.h"
#include "fixxApiObjectMapper.h"

#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

QWidget* QVFixxPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _titleField = form->addTextField(tr("Description:"), QStringLiteral("_titleField"),
                                     tr("%@ stands for the time"));
    _addressField = form->addTextField(tr("Address:"), QStringLiteral("_addressField"),
                                       tr("fixx.example.com:8080/fixx"));
    _usernameField = form->addTextField(tr("Login:"), QStringLiteral("_usernameField"));
    _passwordField = form->addSecureTextField(tr("Password:"), QStringLiteral("_passwordField"));
    _projectsPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    _issuesPopupButton = form->addPopUp(tr("Issue:"), QStringLiteral("_issuesPopupButton"),
                                        [this] { refreshIssues(); });
    return form;
}

void QVFixxPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
}

void QVFixxPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _titleField->setText(setup.value(QStringLiteral("title")).toString());
    _addressField->setText(setup.value(QStringLiteral("address")).toString());
    _usernameField->setText(setup.value(QStringLiteral("user")).toString());
    _passwordField->setText(QVFixxService::keychainItem(_usernameField->text()).read(host()));

    refreshProjects();
    _projectsPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    refreshIssues();
    _issuesPopupButton->selectItemWithIdentifier(setup.value(QStringLiteral("issue")).toString());
}

QVariantMap QVFixxPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("fixx")},
        {QStringLiteral("title"), _titleField->text()},
        {QStringLiteral("address"), _addressField->text()},
        {QStringLiteral("user"), _usernameField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("issue"), _issuesPopupButton->identifierOfSelectedItem()},
    };
    QVFixxService::keychainItem(_usernameField->text()).store(host(), _passwordField->text());
    return setup;
}

bool QVFixxPoster::validateDataConsistency()
{
    setupView();
    return !_titleField->text().isEmpty() && !_addressField->text().isEmpty() &&
           !_usernameField->text().isEmpty() && !_passwordField->text().isEmpty() &&
           !_projectsPopupButton->titleOfSelectedItem().isEmpty() &&
           !_issuesPopupButton->titleOfSelectedItem().isEmpty();
}

bool QVFixxPoster::postWithDictionary(const QVariantMap& setup)
{
    return QVFixxService(host(), logPrefix()).postWithSetup(setup);
}

fixxApiObjectMapper QVFixxPoster::client()
{
    return fixxApiObjectMapper(host(), _usernameField->text(), _passwordField->text(),
                               QVFixxService::baseURLForAddress(_addressField->text()));
}

void QVFixxPoster::refreshProjects()
{
    setupView();
    _projectsPopupButton->removeAllItems();
    fixxApiObjectMapper tracker = client();
    _projectsPopupButton->addEntries(QVFixxService::openProjects(tracker));
}

void QVFixxPoster::refreshIssues()
{
    setupView();
    _issuesPopupButton->removeAllItems();
    fixxApiObjectMapper tracker = client();
    // An item whose id is no number lists the issues of project 0.
    const qint64 projectID = _projectsPopupButton->identifierOfSelectedItem().toLongLong();
    _issuesPopupButton->addEntries(QVFixxService::openIssues(tracker, projectID));
}
