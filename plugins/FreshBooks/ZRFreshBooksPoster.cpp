/*
 * Builds the setup form for FreshBooks posts and turns a saved setup into one time entry, with an
 * optional review window in between. The form's lambdas and the posting code both reach the
 * network through service(), which makes a fresh ZRFreshBooksService for each use. A post reads
 * the clock and the token first, then lets review() alter a copy of the setup and the note, and
 * finally sends both. The field pointers are shared between methods: the setup rows fill and read
 * the first two, review() the others.
 */
#include "ZRFreshBooksPoster.h"

#include "ZRFreshBooksService.h"
#include "ZRIdPopUpButton.h"
#include "ZRPostFormat.h"
#include "ZRReviewWindow.h"
#include "ZRSetupForm.h"

#include <QCoreApplication>
#include <QLineEdit>

// The domain and the placeholder password are looked up at each call, so a changed setting takes
// effect with the next request.
ZRFreshBooksService ZRFreshBooksPoster::service()
{
    return ZRFreshBooksService(host(), logPrefix(),
                               declaredSetting(QStringLiteral("FreshBooksServiceDomain")),
                               declaredSetting(QStringLiteral("FreshBooksPlaceholderPassword")));
}

// The address and token fields are stored before the pop-ups that depend on them are added. Each
// lambda reads the fields when it runs, not when the form is built, so it uses what the user has
// typed by then.
void ZRFreshBooksPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Notes:"), QStringLiteral("_postTitleField"));
    form.addCheckBox(tr("Review before posting"), QStringLiteral("_reviewButton"),
                     {.key = QStringLiteral("review")});
    _postAddressField =
        form.addAccountField(QStringLiteral("_postAddressField"), QStringLiteral("FreshBooks"));
    _APIField = form.addSecureTextField(
        tr("API token:"), QStringLiteral("_APIField"),
        {.item = [this] { return service().keychainItem(_postAddressField->text()); }});
    form.addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                  {.key = QStringLiteral("project"), .entries = [this] {
                       return service().projectsForAccount(_postAddressField->text(),
                                                           _APIField->text());
                   }});
    // The task list takes no project, so choosing another project does not change which tasks are
    // offered.
    form.addPopUp(tr("Task:"), QStringLiteral("_tasksPopupButton"),
                  {.key = QStringLiteral("task"), .entries = [this] {
                       return service().tasksForAccount(_postAddressField->text(),
                                                        _APIField->text());
                   }});
}

// Returns false without sending anything when the token cannot be read or the review is cancelled.
// Otherwise the result is that of the service call.
bool ZRFreshBooksPoster::postWithDictionary(const QVariantMap& setup)
{
    const QString timeString = host().currentTimeString();
    QString note =
        ZRPostFormat::noteFromTemplate(setup.value(QStringLiteral("title")).toString(), timeString);
    // The hours are fixed before the review window opens, so time spent in the window does not
    // enter the entry. The note uses the separate time text read above.
    const QString hours = ZRPostFormat::hoursFromSeconds(host().currentTime());
    const QString account = setup.value(QStringLiteral("address")).toString();
    bool readable = true;
    const QString token = service().keychainItem(account).read(host(), &readable);
    if (!readable)
        return false;

    // A copy, because review() writes the chosen project and task into it; the saved setup keeps
    // its own values for the next post.
    QVariantMap post = setup;
    if (setup.value(QStringLiteral("review")).toBool() && !review(post, note, token, timeString))
        return false;
    return service().postTimeEntry(account, token, post.value(QStringLiteral("project")).toString(),
                                   post.value(QStringLiteral("task")).toString(), hours, note);
}

// Fills the window, runs it modally and copies the choices back. Until the user submits, neither
// post nor note is touched, so a cancel leaves both as they were.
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
    // The note shown here has already been expanded from the title template, so the user edits the
    // final text.
    _reviewNotesField->setText(note);
    // Entries must be added before one can be selected by its identifier. Both lists are requested
    // before runModal(), which blocks until the window is closed.
    _reviewProjectPopupButton->addEntries(service().projectsForAccount(account, token));
    _reviewProjectPopupButton->selectItemWithIdentifier(
        post.value(QStringLiteral("project")).toString());
    _reviewTasksPopupButton->addEntries(service().tasksForAccount(account, token));
    _reviewTasksPopupButton->selectItemWithIdentifier(
        post.value(QStringLiteral("task")).toString());
    // The application object may be absent, so it is tested before its class name is read for the
    // log.
    const QCoreApplication* application = QCoreApplication::instance();
    log("FreshBooks: Application is %@",
        application ? QString::fromLatin1(application->metaObject()->className()) + u' ' +
                          QCoreApplication::applicationName()
                    : QStringLiteral("none"));

    if (window.runModal() == 0)
        return false;

    // An empty identifier means nothing is selected, for instance because the list could not be
    // fetched. The setup's value then stays: with task "7" in the setup and an empty pop-up, "7"
    // is still posted.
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
    // The edited text goes through the template step again, with the same time text as before, so
    // a placeholder typed in the window is filled in too.
    note = ZRPostFormat::noteFromTemplate(_reviewNotesField->text(), timeString);
    post.insert(QStringLiteral("title"), note);
    log("Freshbooks: Changing title to '%@'. Resulting setup dictionary is %@.", note,
        QVariant(post));
    return true;
}
