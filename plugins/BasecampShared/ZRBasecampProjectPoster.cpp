#include "ZRBasecampProjectPoster.h"

#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

ZRBasecampProjectPoster::ZRBasecampProjectPoster(const QString& postName, const QString& titleLabel)
    : _postName(postName), _titleLabel(titleLabel)
{
}

QWidget* ZRBasecampProjectPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _postTitleField = form->addTextField(_titleLabel, QStringLiteral("_postTitleField"),
                                         tr("%@ stands for the time"));
    addOwnRows(form);
    _account.addAccountRows(form, QStringLiteral("_postAddressField"),
                            QStringLiteral("_postUsernameField"));
    _projectsPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    _account.addSSLRow(form);
    return form;
}

void ZRBasecampProjectPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
    _account.cleared();
}

void ZRBasecampProjectPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _postTitleField->setText(setup.value(QStringLiteral("title")).toString());
    loadOwnFields(setup);
    _account.loadAccount(account(), setup, QStringLiteral("user"));
    refreshProjects();
    _projectsPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    _account.loadSSL(setup);
}

QVariantMap ZRBasecampProjectPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    QVariantMap setup{
        {QStringLiteral("type"), _postName},
        {QStringLiteral("title"), _postTitleField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
    };
    saveOwnFields(setup);
    _account.save(account(), setup);
    return setup;
}

bool ZRBasecampProjectPoster::validateDataConsistency()
{
    setupView();
    return !_postTitleField->text().isEmpty() && ownFieldsFilled() && _account.isAccountFilled() &&
           !_projectsPopupButton->titleOfSelectedItem().isEmpty();
}

void ZRBasecampProjectPoster::refreshProjects()
{
    setupView();
    _projectsPopupButton->removeAllItems();
    const ZRBasecampAccount basecamp = account();
    _projectsPopupButton->addEntries(basecamp.projectsForAccount(
        _account.apiKey(), basecamp.placeholderPassword(), _account.address()));
}
