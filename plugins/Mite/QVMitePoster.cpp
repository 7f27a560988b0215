#include "QVMitePoster.h"

#include "QVMiteService.h"
#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

QVMiteService QVMitePoster::service()
{
    return QVMiteService(host(), logPrefix(), declaredSetting(QStringLiteral("MiteServiceDomain")));
}

QWidget* QVMitePoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _notesField = form->addTextField(tr("Note:"), QStringLiteral("_notesField"),
                                     tr("%@ stands for the time"));
    _addressField = form->addTextField(tr("Account:"), QStringLiteral("_addressField"),
                                       tr("the first part of your Mite address"));
    _apiKeyField = form->addSecureTextField(tr("API key:"), QStringLiteral("_apiKeyField"));
    _projectsPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    _servicesPopupButton = form->addPopUp(tr("Service:"), QStringLiteral("_servicesPopupButton"),
                                          [this] { refreshServices(); });
    return form;
}

void QVMitePoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
}

void QVMitePoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _notesField->setText(setup.value(QStringLiteral("title")).toString());
    _addressField->setText(setup.value(QStringLiteral("address")).toString());
    _apiKeyField->setText(service().apiKeyForSetup(setup));

    refreshProjects();
    _projectsPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    refreshServices();
    _servicesPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("service")).toString());
}

QVariantMap QVMitePoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("Mite")},
        {QStringLiteral("title"), _notesField->text()},
        {QStringLiteral("address"), _addressField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("service"), _servicesPopupButton->identifierOfSelectedItem()},
    };
    QVMiteService::keychainItem(_addressField->text()).store(host(), _apiKeyField->text());
    return setup;
}

bool QVMitePoster::validateDataConsistency()
{
    setupView();
    // "None" is a valid choice: the pop-ups are not tested.
    return !_notesField->text().isEmpty() && !_addressField->text().isEmpty() &&
           !_apiKeyField->text().isEmpty();
}

bool QVMitePoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

void QVMitePoster::refillWithNone(ZRIdPopUpButton* popUp, const QList<ZRListEntry>& entries)
{
    popUp->addEntries({{QStringLiteral(""), QStringLiteral("None")}});
    popUp->insertSeparator(popUp->count());
    popUp->addEntries(entries);
    popUp->setCurrentIndex(0);
}

void QVMitePoster::refreshProjects()
{
    setupView();
    _projectsPopupButton->removeAllItems();
    refillWithNone(_projectsPopupButton, service().projectsForAccountWithAPIKey(
                                             _apiKeyField->text(), _addressField->text()));
}

void QVMitePoster::refreshServices()
{
    setupView();
    _servicesPopupButton->removeAllItems();
    refillWithNone(_servicesPopupButton, service().servicesForAccountWithAPIKey(
                                             _apiKeyField->text(), _addressField->text()));
}
