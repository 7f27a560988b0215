/*
 * Builds the setup view for posting time to a fixx tracker and fills its two lists through a
 * client made from the typed address, login and password. Projects come first, and the selected
 * one decides which issues are listed. Posting takes another road: the saved setup goes to a
 * QVFixxService, and neither the fields nor the client play a part.
 */
#include "QVFixxPoster.h"

#include "QVFixxService.h"
#include "fixxApiObjectMapper.h"

#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

void QVFixxPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Description:"), QStringLiteral("_titleField"));
    _addressField = form.addTextField(
        tr("Address:"), QStringLiteral("_addressField"),
        {.key = QStringLiteral("address"), .placeholder = tr("fixx.example.com:8080/fixx")});
    _usernameField = form.addTextField(tr("Login:"), QStringLiteral("_usernameField"),
                                       {.key = QStringLiteral("user")});
    // The item depends on the login alone, so a new address with the same login still finds the
    // same password.
    _passwordField = form.addSecureTextField(
        tr("Password:"), QStringLiteral("_passwordField"),
        {.item = [this] { return QVFixxService::keychainItem(_usernameField->text()); }});
    // The client is a named local because openProjects() takes it by non-const reference, which a
    // temporary can't bind to.
    _projectsPopupButton = form.addPopUp(tr("Project:"), QStringLiteral("_projectsPopupButton"),
                                         {.key = QStringLiteral("project"), .entries = [this] {
                                              fixxApiObjectMapper tracker = client();
                                              return QVFixxService::openProjects(tracker);
                                          }});
    form.addPopUp(tr("Issue:"), QStringLiteral("_issuesPopupButton"),
                  {.key = QStringLiteral("issue"), .entries = [this] {
                       fixxApiObjectMapper tracker = client();
                       // An item whose id is no number lists the issues of project 0.
                       const qint64 projectID =
                           _projectsPopupButton->identifierOfSelectedItem().toLongLong();
                       return QVFixxService::openIssues(tracker, projectID);
                   }});
}

bool QVFixxPoster::postWithDictionary(const QVariantMap& setup)
{
    return QVFixxService(host(), logPrefix()).postWithSetup(setup);
}

// Reads the fields at the moment of the call. An address that can't be used gives an empty base
// URL; the client then sends nothing and the lists stay empty without a message.
fixxApiObjectMapper QVFixxPoster::client()
{
    return fixxApiObjectMapper(host(), _usernameField->text(), _passwordField->text(),
                               QVFixxService::baseURLForAddress(_addressField->text()));
}
