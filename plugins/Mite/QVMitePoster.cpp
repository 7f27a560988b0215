/*
 * Builds the Mite setup form and hands posts to a service object made for each call. Projects and
 * services are fetched separately, each with the API key and account name then in the fields, and
 * both lists pass through refillWithNone, which puts "None" ahead of the fetched entries.
 */
#include "QVMitePoster.h"

#include "QVMiteService.h"
#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

QVMiteService QVMitePoster::service()
{
    return QVMiteService(host(), logPrefix(), declaredSetting(QStringLiteral("MiteServiceDomain")));
}

void QVMitePoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Note:"), QStringLiteral("_notesField"));
    _addressField = form.addAccountField(QStringLiteral("_addressField"), QStringLiteral("Mite"));
    _apiKeyField = form.addSecureTextField(
        tr("API key:"), QStringLiteral("_apiKeyField"),
        {.item = [this] { return QVMiteService::keychainItem(_addressField->text()); },
         .legacyKey = QStringLiteral("APIKey")});
    // "None" is a valid choice: the pop-ups need no selection.
    _projectsPopupButton =
        form.addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                      {.key = QStringLiteral("project"),
                       .refresh =
                           [this] {
                               // The pop-up is emptied first because refillWithNone only adds. The
                               // closure reads the member when it runs, so _projectsPopupButton
                               // must be assigned by then.
                               _projectsPopupButton->removeAllItems();
                               refillWithNone(_projectsPopupButton,
                                              service().projectsForAccountWithAPIKey(
                                                  _apiKeyField->text(), _addressField->text()));
                           },
                       .required = false});
    _servicesPopupButton =
        form.addPopUp(tr("Service:"), QStringLiteral("_servicesPopupButton"),
                      {.key = QStringLiteral("service"),
                       .refresh =
                           [this] {
                               _servicesPopupButton->removeAllItems();
                               refillWithNone(_servicesPopupButton,
                                              service().servicesForAccountWithAPIKey(
                                                  _apiKeyField->text(), _addressField->text()));
                           },
                       .required = false});
}

bool QVMitePoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

// Expects an empty pop-up: only then does "None" land at index 0, the separator at 1 and the first
// fetched entry at 2. With no entries, "None" can still be chosen.
void QVMitePoster::refillWithNone(ZRIdPopUpButton* popUp, const QList<ZRListEntry>& entries)
{
    popUp->addEntries({{QStringLiteral(""), QStringLiteral("None")}});
    // The count is the index just past the last item, so the separator goes to the end.
    popUp->insertSeparator(popUp->count());
    popUp->addEntries(entries);
    // Selects "None", so a refresh does not itself bring back the earlier choice.
    popUp->setCurrentIndex(0);
}
