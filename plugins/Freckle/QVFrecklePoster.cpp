#include "QVFrecklePoster.h"

#include "QVFreckleService.h"
#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

QVFreckleService QVFrecklePoster::service()
{
    return QVFreckleService(host(), logPrefix(),
                            declaredSetting(QStringLiteral("FreckleServiceDomain")));
}

QWidget* QVFrecklePoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _titleField = form->addTextField(tr("Description:"), QStringLiteral("_titleField"),
                                     tr("%@ stands for the time"));
    _addressField = form->addTextField(tr("Account:"), QStringLiteral("_addressField"),
                                       tr("the first part of your Freckle address"));
    _usernameField = form->addTextField(tr("User:"), QStringLiteral("_usernameField"),
                                        tr("the user the entries are made for"));
    _apiField = form->addSecureTextField(tr("API token:"), QStringLiteral("_apiField"));
    _projectsPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    return form;
}

void QVFrecklePoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
}

void QVFrecklePoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _titleField->setText(setup.value(QStringLiteral("title")).toString());
    _usernameField->setText(setup.value(QStringLiteral("user")).toString());
    _addressField->setText(setup.value(QStringLiteral("address")).toString());
    _apiField->setText(service().tokenForSetup(setup));

    refreshProjects();
    _projectsPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
}

QVariantMap QVFrecklePoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("Freckle")},
        {QStringLiteral("title"), _titleField->text()},
        {QStringLiteral("user"), _usernameField->text()},
        {QStringLiteral("address"), _addressField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
    };
    QVFreckleService::keychainItem(_addressField->text()).store(host(), _apiField->text());
    return setup;
}

bool QVFrecklePoster::validateDataConsistency()
{
    setupView();
    return !_titleField->text().isEmpty() && !_usernameField->text().isEmpty() &&
           !_addressField->text().isEmpty() && !_apiField->text().isEmpty() &&
           !_projectsPopupButton->titleOfSelectedItem().isEmpty();
}

bool QVFrecklePoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

void QVFrecklePoster::refreshProjects()
{
    setupView();
    // A list that could not be had leaves the pop-up as it was.
    if (const auto projects =
            service().projectsForAccount(_addressField->text(), _apiField->text()))
        _projectsPopupButton->refill(*projects);
}
