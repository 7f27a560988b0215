#include "ZRBlinksalePoster.h"

#include "ZRBlinksaleService.h"
#include "ZRIdPopUpButton.h"
#include "ZRNotesReviewPrompt.h"
#include "ZRPostFormat.h"
#include "ZRSetupForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>

ZRBlinksaleService ZRBlinksalePoster::service()
{
    return ZRBlinksaleService(host(), logPrefix(),
                              declaredSetting(QStringLiteral("BlinksaleServiceDomain")));
}

float ZRBlinksalePoster::priceValue(const QString& text)
{
    static const QRegularExpression leadingNumber(
        QStringLiteral("^\\s*([+-]?([0-9]+([.][0-9]*)?|[.][0-9]+))"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    return match.hasMatch() ? match.captured(1).toFloat() : 0.0f;
}

QWidget* ZRBlinksalePoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _postTitleField = form->addTextField(tr("Notes:"), QStringLiteral("_postTitleField"),
                                         tr("%@ stands for the time"));
    _reviewBeforePosting =
        form->addCheckBox(tr("Review before posting"), QStringLiteral("_reviewBeforePosting"));
    _postAddressField = form->addTextField(tr("Account:"), QStringLiteral("_postAddressField"),
                                           tr("the first part of your Blinksale address"));
    _postUsernameField = form->addTextField(tr("Login:"), QStringLiteral("_postUsernameField"));
    _postPasswordField =
        form->addSecureTextField(tr("Password:"), QStringLiteral("_postPasswordField"));
    _pricePerHour = form->addTextField(tr("Price per hour:"), QStringLiteral("_pricePerHour"));
    _projectsPopupButton = form->addPopUp(tr("Invoice:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    return form;
}

void ZRBlinksalePoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
    _pricePerHour->setText(QStringLiteral("0.00"));
}

void ZRBlinksalePoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _postTitleField->setText(setup.value(QStringLiteral("title")).toString());
    _postAddressField->setText(setup.value(QStringLiteral("address")).toString());
    _postUsernameField->setText(setup.value(QStringLiteral("user")).toString());
    _postPasswordField->setText(
        ZRBlinksaleService::keychainItem(_postUsernameField->text(), _postAddressField->text())
            .read(host()));

    refreshProjects();
    _projectsPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    _pricePerHour->setText(
        ZRBlinksaleService::unitPrice(setup.value(QStringLiteral("pricehour")).toFloat()));
    _reviewBeforePosting->setChecked(setup.value(QStringLiteral("review")).toBool());
}

QVariantMap ZRBlinksalePoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("Blinksale")},
        {QStringLiteral("title"), _postTitleField->text()},
        {QStringLiteral("address"), _postAddressField->text()},
        {QStringLiteral("user"), _postUsernameField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("pricehour"), priceValue(_pricePerHour->text())},
        {QStringLiteral("review"), _reviewBeforePosting->isChecked()},
    };
    ZRBlinksaleService::keychainItem(_postUsernameField->text(), _postAddressField->text())
        .store(host(), _postPasswordField->text());
    return setup;
}

bool ZRBlinksalePoster::validateDataConsistency()
{
    setupView();
    return !_postTitleField->text().isEmpty() && !_postAddressField->text().isEmpty() &&
           !_postPasswordField->text().isEmpty() && !_postUsernameField->text().isEmpty() &&
           !_projectsPopupButton->titleOfSelectedItem().isEmpty();
}

void ZRBlinksalePoster::refreshProjects()
{
    setupView();
    _projectsPopupButton->removeAllItems();
    _projectsPopupButton->addEntries(service().projectsForAccount(
        _postUsernameField->text(), _postPasswordField->text(), _postAddressField->text()));
}

bool ZRBlinksalePoster::postWithDictionary(const QVariantMap& setup)
{
    const QString timeString = host().currentTimeString();
    QString note =
        ZRPostFormat::noteFromTemplate(setup.value(QStringLiteral("title")).toString(), timeString);
    if (setup.value(QStringLiteral("review")).toBool()) {
        note = ZRPostFormat::noteFromTemplate(
            ZRNotesReviewPrompt::askForNotes(QStringLiteral("Please, review the message notes:"),
                                             ZRNotesReviewPrompt::reviewInformativeText(), note),
            timeString);
    }
    const QString user = setup.value(QStringLiteral("user")).toString();
    const QString account = setup.value(QStringLiteral("address")).toString();
    bool readable = true;
    const QString password =
        ZRBlinksaleService::keychainItem(user, account).read(host(), &readable);
    if (!readable)
        return false;
    return service().postUpdate(note, setup.value(QStringLiteral("pricehour")).toFloat(), account,
                                setup.value(QStringLiteral("project")).toString(), user, password,
                                host().currentTime());
}
