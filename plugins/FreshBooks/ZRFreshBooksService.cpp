/*
 * Talks to FreshBooks by posting small XML documents to a single endpoint per account; the method
 * attribute of the request element, not the URL, selects the operation. Each call builds its
 * document, adds the token and the placeholder password as credentials, and sends it. The three
 * calls take different routes: projects go through the shared list fetcher, tasks through curl,
 * and time entries through the host's postData(). The two lists come back as id and name entries,
 * the posting as a plain success flag.
 */
#include "ZRFreshBooksService.h"

#include "ZRCurlProcess.h"
#include "ZRHTTPAddress.h"
#include "ZRPostingHost.h"
#include "ZRServiceList.h"
#include "ZRXMLDocument.h"
#include "ZRXMLElement.h"

namespace {

// Each of the three documents starts with these bytes; the encoding named here must match the
// UTF-8 decoding in postTimeEntry().
const QByteArray Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Shown for a failed project list. Projects and tasks use the same credentials, so one message
// from the project list covers a wrong login for both.
velmora::Alert projectsAlert()
{
    velmora::Alert alert;
    alert.messageText = QStringLiteral("Could not retrieve projects.");
    alert.defaultButton = QStringLiteral("OK");
    alert.informativeText = QStringLiteral("Please, check your login details and try again.");
    return alert;
}

} // namespace

// The strings are copied but the host is kept as a reference, so the host has to outlive the
// service.
ZRFreshBooksService::ZRFreshBooksService(ZRPostingHost& host, const QString& logPrefix,
                                         const QString& domain, const QString& placeholderPassword)
    : _host(host), _logPrefix(logPrefix), _domain(domain), _placeholderPassword(placeholderPassword)
{
}

QString ZRFreshBooksService::endpointForAccount(const QString& account) const
{
    return ZRHTTPAddress::accountURL(account, _domain, QStringLiteral("/api/2.1/xml-in"));
}

// The domain is part of the item's name. After a change of the domain setting the lookup goes to
// another item, and a token stored under the old name is no longer found.
ZRKeychainItem ZRFreshBooksService::keychainItem(const QString& account) const
{
    return ZRKeychainItem::named({account, QStringLiteral("."), _domain}, account);
}

QByteArray ZRFreshBooksService::projectListDocument()
{
    return Declaration + "\n<request method=\"project.list\">\n</request>";
}

QByteArray ZRFreshBooksService::taskListDocument()
{
    return Declaration + "<request method=\"task.list\"></request>";
}

// Nests the entry in its request, giving <request
// method="time_entry.create"><time_entry>...</time_entry></request>. Hours are inserted as
// received, so the caller decides on the rounding.
QByteArray ZRFreshBooksService::timeEntryDocument(const QString& projectID, const QString& taskID,
                                                  const QString& hours, const QString& note)
{
    const ZRXMLElement timeEntry = ZRXMLElement::elementWithName(
        QStringLiteral("time_entry"),
        {
            ZRXMLElement::elementWithName(QStringLiteral("project_id"), projectID),
            ZRXMLElement::elementWithName(QStringLiteral("task_id"), taskID),
            ZRXMLElement::elementWithName(QStringLiteral("hours"), hours),
            ZRXMLElement::elementWithName(QStringLiteral("notes"), note),
        });
    const ZRXMLElement request = ZRXMLElement::elementWithName(
        QStringLiteral("request"), {timeEntry},
        {{QStringLiteral("method"), QStringLiteral("time_entry.create")}});
    return Declaration + request.XMLData();
}

// Asks for the list with a POST, because the operation is named in the body. Missing data or a
// status outside 200 to 299 counts as failure and brings up the alert.
QList<ZRListEntry> ZRFreshBooksService::projectsForAccount(const QString& account,
                                                           const QString& token)
{
    ZRHTTPRequest request(endpointForAccount(account),
                          ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          ZRPostingHost::StandardTimeout);
    request.addXMLAcceptToHeader();
    // The token takes the place of the user name; the password is merely a filler for Basic
    // authentication.
    request.setUsernameAndPassword(token, _placeholderPassword);
    request.setHTTPBody(projectListDocument());
    request.setHTTPMethod(QStringLiteral("POST"));

    ZRServiceList::Failure failure;
    failure.test = ZRServiceList::Failure::Test::NoDataOrStatusOutside200Range;
    // The failure is reported by the alert below instead of the log.
    failure.logged = false;
    failure.logPrefix = _logPrefix;
    failure.alert = projectsAlert();
    return ZRServiceList::fetch(
        _host, request,
        ZRXMLDocument::localNamePath(QStringLiteral("response/projects/project/project_id")),
        ZRXMLDocument::localNamePath(QStringLiteral("response/projects/project/name")), failure);
}

// Prepares the same kind of request as the project list but hands it to curl, bypassing the host
// and the shared fetcher. No alert is set up on this route.
QList<ZRListEntry> ZRFreshBooksService::tasksForAccount(const QString& account,
                                                        const QString& token)
{
    ZRHTTPRequest request(endpointForAccount(account),
                          ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          ZRPostingHost::StandardTimeout);
    request.setHTTPMethod(QStringLiteral("POST"));
    request.addXMLAcceptToHeader();
    request.setUsernameAndPassword(token, _placeholderPassword);
    request.setHTTPBody(taskListDocument());

    // A failed task list is silent: the pop-up simply stays empty.
    const ZRHTTPReply reply = ZRCurlProcess::sendSynchronousRequest(request, 3);
    // Must come before the dereference of the reply's data below. The status code is not
    // consulted; what counts is whether the body holds tasks at the two paths.
    if (!reply.hasData())
        return {};
    return ZRListEntry::entriesFromXPaths(
        ZRXMLDocument::documentWithData(*reply.data),
        ZRXMLDocument::localNamePath(QStringLiteral("response/tasks/task/task_id")),
        ZRXMLDocument::localNamePath(QStringLiteral("response/tasks/task/name")));
}

// Sends one entry and returns the host's verdict unchanged.
bool ZRFreshBooksService::postTimeEntry(const QString& account, const QString& token,
                                        const QString& projectID, const QString& taskID,
                                        const QString& hours, const QString& note)
{
    const QByteArray body = timeEntryDocument(projectID, taskID, hours, note);
    // postData() takes text, so the bytes are decoded as UTF-8, the encoding they declare.
    // Decoding them as Latin-1 would turn an accented letter in the note into two wrong
    // characters.
    return _host.postData(QString::fromUtf8(body), endpointForAccount(account), token,
                          _placeholderPassword);
}
