#include "ZRLessAccountingPoster.h"

#include "ZRIdPopUpButton.h"
#include "ZRLessAccountingService.h"
#include "ZRSetupForm.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>

ZRLessAccountingService ZRLessAccountingPoster::service()
{
    return ZRLessAccountingService(host(),
                                   declaredSetting(QStringLiteral("LessAccountingServiceDomain")));
}

QWidget* ZRLessAccountingPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _postTitleField = form->addTextField(tr("Description:"), QStringLiteral("_postTitleField"),
                                         tr("%@ stands for the time"));
    _postAddressField = form->addTextField(tr("Account:"), QStringLiteral("_postAddressField"),
                                           tr("the first part of your LessAccounting address"));
    _postAPIKey = form->addSecureTextField(tr("API key:"), QStringLiteral("_postAPIKey"));
    _pricePerHour = form->addTextField(tr("Price per hour:"), QStringLiteral("_pricePerHour"));
    auto* number = new QDoubleValidator(0.0, 1e9, 6, _pricePerHour);
    number->setNotation(QDoubleValidator::StandardNotation);
    number->setLocale(QLocale::c());
    _pricePerHour->setValidator(number);
    _pricePerHour->setText(QStringLiteral("0.00"));
    _projectsPopupButton = form->addPopUp(tr("Invoice:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    return form;
}

void ZRLessAccountingPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
    _pricePerHour->setText(QStringLiteral("0.00"));
}

void ZRLessAccountingPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _postTitleField->setText(setup.value(QStringLiteral("title")).toString());
    _postAddressField->setText(setup.value(QStringLiteral("address")).toString());
    _postAPIKey->setText(
        ZRLessAccountingService::keychainItem(_postAddressField->text()).read(host()));

    refreshProjects();
    _projectsPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    _pricePerHour->setText(
        ZRLessAccountingService::plainDecimal(setup.value(QStringLiteral("pricehour")).toFloat()));
}

float ZRLessAccountingPoster::price() const
{
    bool ok = false;
    const float value = QLocale::c().toFloat(_pricePerHour->text().trimmed(), &ok);
    return ok ? value : 0.0f;
}

QVariantMap ZRLessAccountingPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("LessAccounting")},
        {QStringLiteral("title"), _postTitleField->text()},
        {QStringLiteral("address"), _postAddressField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("pricehour"), QVariant::fromValue(price())},
    };
    ZRLessAccountingService::keychainItem(_postAddressField->text())
        .store(host(), _postAPIKey->text());
    return setup;
}

bool ZRLessAccountingPoster::validateDataConsistency()
{
    setupView();
    return !_postTitleField->text().isEmpty() && !_postAddressField->text().isEmpty() &&
           !_postAPIKey->text().isEmpty() && !_projectsPopupButton->titleOfSelectedItem().isEmpty();
}

bool ZRLessAccountingPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

QList<ZRListEntry> ZRLessAccountingPoster::projectsForAPIKey(const QString& apiKey,
                                                             const QString& company)
{
    return service().invoicesForAPIKey(apiKey, company);
}

void ZRLessAccountingPoster::refreshProjects()
{
    setupView();
    _projectsPopupButton->removeAllItems();
    _projectsPopupButton->addEntries(
        projectsForAPIKey(_postAPIKey->text(), _postAddressField->text()));
}
