#include "ZRFreshBooksPoster.h"

#include "ZRFreshBooksService.h"
#include "ZRIdPopUpButton.h"
#include "ZRPostFormat.h"
#include "ZRReviewWindow.h"
#include "ZRSetupForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

ZRFreshBooksService ZRFreshBooksPoster::service()
{
    return ZRFreshBooksService(host(), logPrefix(),
                               declaredSetting(QStringLiteral("FreshBooksServiceDomain")),
                               declaredSetting(QStringLiteral("FreshBooksPlaceholderPassword")));
}

QWidget* ZRFreshBooksPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _postTitleField = form->addTextField(tr("Notes:"), QStringLiteral("_postTitleField"),
                                         tr("%@ stands for the time"));
    _reviewButton = form->addCheckBox(tr("Review before posting"), QStringLiteral("_reviewButton"));
    _postAddressField = form->addTextField(tr("Account:"), QStringLiteral("_postAddressField"),
                                           tr("the first part of your FreshBooks address"));
    _APIField = form->addSecureTextField(tr("API token:"), QStringLiteral("_APIField"));
    _projectsPopupButton = form->addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                                          [this] { refreshProjects(); });
    _tasksPopupButton = form->addPopUp(tr("Task:"), QStringLiteral("_tasksPopupButton"),
                                       [this] { refreshTasks(); });
    return form;
}

void ZRFreshBooksPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
}

void ZRFreshBooksPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _postTitleField->setText(setup.value(QStringLiteral("title")).toString());
    _reviewButton->setChecked(setup.value(QStringLiteral("review")).toBool());
    _postAddressField->setText(setup.value(QStringLiteral("address")).toString());
    _APIField->setText(service().keychainItem(_postAddressField->text()).read(host()));

    refreshProjects();
    _projectsPopupButton->selectItemWithIdentifier(
        setup.value(QStringLiteral("project")).toString());
    refreshTasks();
    _tasksPopupButton->selectItemWithIdentifier(setup.value(QStringLiteral("task")).toString());
}

QVariantMap ZRFreshBooksPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    const QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("FreshBooks")},
        {QStringLiteral("title"), _postTitleField->text()},
        {QStringLiteral("address"), _postAddressField->text()},
        {QStringLiteral("project"), _projectsPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("task"), _tasksPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("review"), _reviewButton->isChecked()},
    };
    service().keychainItem(_postAddressField->text()).store(host(), _APIField->text());
    return setup;
}

bool ZRFreshBooksPoster::validateDataConsistency()
{
    setupView();
    return !_postTitleField->text().isEmpty() && !_postAddressField->text().isEmpty() &&
           !_APIField->text().isEmpty() && !_projectsPopupButton->titleOfSelectedItem().isEmpty() &&
           !_tasksPopupButton->titleOfSelectedItem().isEmpty();
}

void ZRFreshBooksPoster::refreshProjects()
{
    setupView();
    _projectsPopupButton->removeAllItems();
    _projectsPopupButton->addEntries(
        service().projectsForAccount(_postAddressField->text(), _APIField->text()));
}

void ZRFreshBooksPoster::refreshTasks()
{
    setupView();
    _tasksPopupButton->removeAllItems();
    _tasksPopupButton->addEntries(
        service().tasksForAccount(_postAddressField->text(), _APIField->text()));
}

bool ZRFreshBooksPoster::postWithDictionary(const QVariantMap& setup)
{
    const QString timeString = host().currentTimeString();
    QString note =
        ZRPostFormat::noteFromTemplate(setup.value(QStringLiteral("title")).toString(), timeString);
    const QString hours = ZRPostFormat::hoursFromSeconds(host().currentTime());
    const QString account = setup.value(QStringLiteral("address")).toString();
    bool readable = true;
    const QString token = service().keychainItem(account).read(host(), &readable);
    if (!readable)
        return false;

    QVariantMap post = setup;
    if (setup.value(QStringLiteral("review")).toBool() && !review(post, note, token, timeString))
        return false;
    return service().postTimeEntry(account, token, post.value(QStringLiteral("project")).toString(),
                                   post.value(QStringLiteral("task")).toString(), hours, note);
}

bool ZRFreshBooksPoster::review(QVariantMap& post, QString& note, const QString& token,
                                const QString& timeString)
{
    // A fresh window for every post; its controls are the review fields while it runs.
    ZRReviewWindow window(tr("Review FreshBooks Post"));
    _reviewNotesField = window.notesField();
    _reviewProjectPopupButton =
        window.addPopUp(tr("Project:"), QStringLiteral("_reviewProjectPopupButton"));
    _reviewTasksPopupButton =
        window.addPopUp(tr("Task:"), QStringLiteral("_reviewTasksPopupButton"));

    const QString account = post.value(QStringLiteral("address")).toString();
    _reviewNotesField->setText(note);
    _reviewProjectPopupButton->addEntries(service().projectsForAccount(account, token));
    _reviewProjectPopupButton->selectItemWithIdentifier(
        post.value(QStringLiteral("project")).toString());
    _reviewTasksPopupButton->addEntries(service().tasksForAccount(account, token));
    _reviewTasksPopupButton->selectItemWithIdentifier(
        post.value(QStringLiteral("task")).toString());
    const QCoreApplication* application = QCoreApplication::instance();
    log("FreshBooks: Application is %@",
        application ? QString::fromLatin1(application->metaObject()->className()) + u' ' +
                          QCoreApplication::applicationName()
                    : QStringLiteral("none"));

    if (window.runModal() == 0)
        return false;

    if (const QString task = _reviewTasksPopupButton->identifierOfSelectedItem(); !task.isEmpty()) {
        post.insert(QStringLiteral("task"), task);
        log("Reviewing task to %@", task);
    }
    if (const QString project = _reviewProjectPopupButton->identifierOfSelectedItem();
        !project.isEmpty()) {
        post.insert(QStringLiteral("project"), project);
        log("Reviewing project to %@", project);
    }
    log("Freshbooks: review field: %@ has string value '%@'", _reviewNotesField->objectName(),
        _reviewNotesField->text());
    note = ZRPostFormat::noteFromTemplate(_reviewNotesField->text(), timeString);
    post.insert(QStringLiteral("title"), note);
    log("Freshbooks: Changing title to '%@'. Resulting setup dictionary is %@.", note,
        QVariant(post));
    return true;
}
