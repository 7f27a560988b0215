/*
 * Fetches project and task lists from FreeAgent, creates tasks and books the clock's time as a
 * timeslip. The lists, the user lookup, new tasks and the timeslip all start from request(), which
 * sets the headers, time limit and credentials; the two POST callers then add their own body.
 * Posting keeps a strict order: fix the hours, read the password, look up the user id, let the
 * comment be reviewed, then send. The class adds no fields of its own, so login and password
 * travel as arguments from call to call.
 */
#include "QVFreeAgentService.h"

#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRServiceList.h"
#include "ZRXMLDocument.h"
#include "ZRXMLElement.h"

#include <QUrl>

namespace {
// Put by hand in front of both documents built below, since each is serialised from a bare
// element.
const char XMLDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Percent-encodes an id so that it stays one segment of the path: "a/b" becomes "a%2Fb" instead of
// adding a level. The encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing.
QString pathSegment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Shared by the task list and createTask(), so that a new task goes to the same address the list
// is read from. Project "42" gives "/projects/42/tasks".
QString projectTasksPath(const QString& projectID)
{
    return QStringLiteral("/projects/") + pathSegment(projectID) + QStringLiteral("/tasks");
}
} // namespace

ZRKeychainItem QVFreeAgentService::keychainItem(const QString& login)
{
    return ZRKeychainItem::named({QStringLiteral("FreeAgent"), login}, login);
}

// The request bypasses the local cache, so a project or task just added on the service is not
// hidden by an older reply. The XML content header is set on GETs too; a POST caller still has to
// set the body.
ZRHTTPRequest QVFreeAgentService::request(const QString& method, const QString& url,
                                          const QString& user, const QString& password) const
{
    ZRHTTPRequest request(url, ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          ZRPostingHost::StandardTimeout);
    request.setHTTPMethod(method);
    request.addXMLAcceptToHeader();
    request.addXMLContentToHeader();
    request.setUsernameAndPassword(user, password);
    return request;
}

// Derives both XPaths from the singular element name: "project" gives "projects/project/id" and
// "projects/project/name". This works just for elements whose list is the name plus "s". A missing
// "user" or "password" in info becomes an empty string.
QList<ZRListEntry> QVFreeAgentService::list(const QString& url, const QString& element,
                                            const QVariantMap& info)
{
    // Lists fail silently: the pop-up simply stays empty.
    ZRServiceList::Failure failure;
    failure.test = ZRServiceList::Failure::Test::NoDataOrStatusOutside200Range;
    failure.logged = false;
    // An alert without any text goes with the silent failure; set a message here and a failed list
    // has something to show.
    failure.alert = velmora::Alert{};
    const QString items = element + u's' + u'/' + element;
    return ZRServiceList::fetch(
        _host,
        request(QStringLiteral("GET"), url, info.value(QStringLiteral("user")).toString(),
                info.value(QStringLiteral("password")).toString()),
        ZRXMLDocument::localNamePath(items + QStringLiteral("/id")),
        ZRXMLDocument::localNamePath(items + QStringLiteral("/name")), failure);
}

QList<ZRListEntry> QVFreeAgentService::projectsForAccountWithInfo(const QVariantMap& info,
                                                                  const QString& address)
{
    return list(urlForAccount(address, QStringLiteral("/projects/")), QStringLiteral("project"),
                info);
}

QList<ZRListEntry> QVFreeAgentService::tasksForAccountWithInfo(const QVariantMap& info,
                                                               const QString& address,
                                                               const QString& projectID)
{
    // Without this check the path would become "/projects//tasks" and a pointless request would go
    // out before any project is chosen.
    if (projectID.isEmpty())
        return {};
    return list(urlForAccount(address, projectTasksPath(projectID)), QStringLiteral("task"), info);
}

// Fetches the user list and compares each entry with the login. A failed request and a login that
// is not listed both give an empty string; the log alone tells them apart.
QString QVFreeAgentService::userIDForURL(const QString& url, const QString& user,
                                         const QString& password)
{
    _host.log("%@Will be getting user ID now.", _logPrefix);
    _host.log("%@Getting user ID from URL '%@'.", _logPrefix, url);
    const ZRHTTPReply reply =
        _host.sendSynchronousRequest(request(QStringLiteral("GET"), url, user, password));
    _host.log("%@Received with status code %i.", _logPrefix, reply.statusCode());
    // Data is tested first because the reply's data is dereferenced below; an error status is
    // refused even when it brings a body.
    if (!reply.hasData() || !reply.succeeded()) {
        _host.log("%@Invalid ID.", _logPrefix);
        return {};
    }
    const ZRXMLDocument users = ZRXMLDocument::documentWithData(*reply.data);
    // Each user's own e-mail and id, so that a user without one cannot shift the others.
    for (const ZRXMLNode& listed :
         users.nodesForXPath(ZRXMLDocument::localNamePath(QStringLiteral("users/user")))) {
        // These paths are evaluated from the listed user, not from the document root, which keeps
        // an e-mail address paired with the id beside it.
        const QList<ZRXMLNode> email =
            listed.nodesForXPath(ZRXMLDocument::localNamePath(QStringLiteral("email")));
        const QList<ZRXMLNode> id =
            listed.nodesForXPath(ZRXMLDocument::localNamePath(QStringLiteral("id")));
        // Both lists must be non-empty before first() may be called. The comparison is exact, so
        // "Jo" does not match "jo", and the first matching user wins.
        if (!email.isEmpty() && !id.isEmpty() && email.first().stringValue() == user) {
            _host.log("%@Found user ID.", _logPrefix);
            return id.first().stringValue();
        }
    }
    _host.log("%@Haven't found current user.", _logPrefix);
    return {};
}

// The reply's body is not read, so the new task's id is not handed back; a caller that needs it
// has to fetch the task list again.
bool QVFreeAgentService::createTask(const QString& name, const QString& projectID,
                                    const QString& address, const QString& login,
                                    const QString& password)
{
    ZRHTTPRequest create =
        request(QStringLiteral("POST"), urlForAccount(address, projectTasksPath(projectID)), login,
                password);
    create.setHTTPBody(newTaskDocument(name));
    return _host.sendSynchronousRequest(create).succeeded();
}

// Dividing as double keeps the fraction that integer division would drop: 10000 seconds are
// 2.777... hours and give "2.78". asprintf writes a decimal point whatever the user's locale,
// which the XML number needs.
QString QVFreeAgentService::hoursFromSeconds(std::uint64_t seconds)
{
    return QString::asprintf("%0.2f", double(seconds) / 3600.0);
}

// The T is quoted so that Qt copies it literally. The Z is appended as text and no conversion to
// UTC takes place: 23:30 on the local clock is sent as 23:30 and stays on the same day.
QString QVFreeAgentService::datedOn(const QDateTime& localTime)
{
    return localTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + u'Z';
}

// Builds the timeslip from values that are already text. Hours arrive formatted, so the document
// holds the very string the caller also used for the comment.
QByteArray QVFreeAgentService::timeslipDocument(const QString& userID, const QDateTime& localTime,
                                                const QString& projectID, const QString& taskID,
                                                const QString& hours, const QString& comment)
{
    // Adds a type attribute to an element, as in <hours type="float">1.50</hours>. Just the
    // project id and the hours are marked this way.
    auto typed = [](const QString& name, const QString& type, const QString& text) {
        ZRXMLElement element = ZRXMLElement::elementWithName(name, text);
        element.setAttributesAsDictionary({{QStringLiteral("type"), type}});
        return element;
    };
    const ZRXMLElement timeslip = ZRXMLElement::elementWithName(
        QStringLiteral("timeslip"),
        {
            ZRXMLElement::elementWithName(QStringLiteral("user-id"), userID),
            ZRXMLElement::elementWithName(QStringLiteral("dated-on"), datedOn(localTime)),
            typed(QStringLiteral("project-id"), QStringLiteral("integer"), projectID),
            ZRXMLElement::elementWithName(QStringLiteral("task-id"), taskID),
            typed(QStringLiteral("hours"), QStringLiteral("float"), hours),
            ZRXMLElement::elementWithName(QStringLiteral("comment"), comment),
        });
    return XMLDeclaration + timeslip.XMLData();
}

QByteArray QVFreeAgentService::newTaskDocument(const QString& name)
{
    return XMLDeclaration + ZRXMLElement::elementWithName(
                                QStringLiteral("task"),
                                {ZRXMLElement::elementWithName(QStringLiteral("name"), name)})
                                .XMLData();
}

bool QVFreeAgentService::postWithSetup(const QVariantMap& setup,
                                       const std::function<QString(const QString&)>& review)
{
    _host.log("%@Preparing to post.", _logPrefix);
    // Read once, before any request or review, so the comment and the timeslip agree on the hours
    // however long the later steps take. The template gets this decimal text as its time, for
    // example "1.50".
    const QString hours = hoursFromSeconds(_host.currentTime());
    QString comment =
        ZRPostFormat::noteFromTemplate(setup.value(QStringLiteral("title")).toString(), hours);
    const QString user = setup.value(QStringLiteral("user")).toString();
    const QString account = setup.value(QStringLiteral("address")).toString();
    // Starts as true and is handed to read() by pointer; if it comes back false, the post ends
    // before anything is sent.
    bool readable = true;
    const QString password = keychainItem(user).read(_host, &readable);
    if (!readable)
        return false;

    _host.log("%@Getting user ID.", _logPrefix);
    const QString userID =
        userIDForURL(urlForAccount(account, QStringLiteral("/company/users/")), user, password);
    _host.log("%@Got user ID: %@.", _logPrefix, userID);

    // The callback is tested as well as the setting because calling an empty std::function throws.
    // Whatever it returns replaces the comment, even an empty text.
    if (setup.value(QStringLiteral("review")).toBool() && review) {
        _host.log("%@Reviewing.", _logPrefix);
        comment = review(comment);
    }

    const QString url = urlForAccount(account, QStringLiteral("/timeslips"));
    _host.log("%@Will be posting to URL '%@'.", _logPrefix, url);
    // The date and time are taken here, after the review, while the hours were fixed at the start.
    const QByteArray body = timeslipDocument(
        userID, QDateTime::currentDateTime(), setup.value(QStringLiteral("project")).toString(),
        setup.value(QStringLiteral("task")).toString(), hours, comment);
    _host.log("%@Body '%@'.", _logPrefix, QString::fromUtf8(body));

    ZRHTTPRequest post = request(QStringLiteral("POST"), url, user, password);
    post.setHTTPBody(body);
    _host.log("%@Posting.", _logPrefix);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(post);
    _host.log("%@Posted with status code %i.", _logPrefix, reply.statusCode());

    // A body is searched for errors whatever the status code, so a refusal can be explained to the
    // user. Missing or empty data is never given to the XML parser.
    if (reply.data && !reply.data->isEmpty()) {
        _host.log("%@Received data '%@'.", _logPrefix, QString::fromUtf8(*reply.data));
        const QStringList errors =
            ZRXMLDocument::documentWithData(*reply.data)
                .stringValuesForXPath(ZRXMLDocument::localNamePath(QStringLiteral("errors/error")));
        // Just the first error is shown. The alert does not affect the result, which rests on the
        // status alone.
        if (!errors.isEmpty()) {
            velmora::Alert alert;
            alert.messageText = QStringLiteral("FreeAgent poster encountered an error.");
            alert.informativeText = errors.first();
            alert.defaultButton = QStringLiteral("OK");
            _host.runAlert(alert);
        }
    }
    return reply.succeeded();
}
