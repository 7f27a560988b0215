/*
 * Talks to Paymo in short sessions: a login yields a token, one call uses it, and a list then logs
 * out. Both list methods describe their call in a ListCall and share listAfterLogin, which runs
 * the session and turns failures into alerts. A post runs its own session and checks the answer's
 * text as well as its status. The token is held by a session local to the running method, so no
 * login carries over from one list or post to the next.
 */
#include "QVPaymoService.h"

#include "ZRHTTPAddress.h"
#include "ZRLogRedaction.h"
#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRServiceList.h"
#include "ZRURLQuery.h"
#include "ZRXMLDocument.h"

#include <QLocale>

namespace {
// The C locale keeps the digits and separators the same whatever the user's language, for example
// 09:07:00. The text names no time zone; it shows the moment in the zone that the QDateTime itself
// carries.
QString dateTimeText(const QDateTime& moment)
{
    return QLocale::c().toString(moment, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A document only from an answer that came whole, with a status from 200 to 299.
ZRXMLDocument documentFromReply(const ZRHTTPReply& reply)
{
    // The data has to be checked before it is dereferenced below. The null document returned here
    // is what listWithToken recognises as a failed load.
    if (!reply.data || !reply.succeeded())
        return {};
    return ZRXMLDocument::documentWithData(*reply.data);
}

// Paymo wraps every answer in <response status="ok|error">.
bool saysError(const ZRXMLDocument& document)
{
    const QList<ZRXMLNode> response =
        document.nodesForXPath(ZRXMLDocument::localNamePath("response"));
    // The emptiness check must come before first(). An answer without a response element, or with
    // a status other than "error", does not count as an error.
    return !response.isEmpty() &&
           response.first().attributeForName(QStringLiteral("status")) == QLatin1String("error");
}
} // namespace

// The host is kept by reference and must outlive the service; the two strings are copied.
QVPaymoService::QVPaymoService(ZRPostingHost& host, const QString& logPrefix,
                               const QString& serviceHost)
    : _host(host), _logPrefix(logPrefix), _serviceHost(serviceHost)
{
}

// If no host URL could be built, the empty string is returned without the query, so the result
// still tests as empty. Otherwise a call such as "paymo.auth.login" ends up as
// "/service/paymo.auth.login?api_key=..." on the service host.
QString QVPaymoService::urlForCall(const QString& call, const ZRURLQuery& query) const
{
    const QString url = ZRHTTPAddress::hostURL(_serviceHost, QStringLiteral("/service/") + call);
    return url.isEmpty() ? url : url + u'?' + query.toString();
}

// The login is both part of the item's name and its keychain account, so each login has its own
// password. The form and postWithSetup both come through here and therefore reach the same item.
ZRKeychainItem QVPaymoService::keychainItem(const QString& login)
{
    return ZRKeychainItem::named({QStringLiteral("Paymo"), login}, login);
}

std::optional<QString> QVPaymoService::loginWithUsername(const QString& login,
                                                         const QString& password,
                                                         const QString& apiKey)
{
    ZRURLQuery query;
    query.addQueryItem(QStringLiteral("api_key"), apiKey);
    query.addQueryItem(QStringLiteral("username"), login);
    query.addQueryItem(QStringLiteral("password"), password);
    const QString url = urlForCall(QStringLiteral("paymo.auth.login"), query);
    // The query carries the password, so the URL goes through redactedURL before it is logged.
    _host.log("%@Logging in with URL %@", _logPrefix, ZRLogRedaction::redactedURL(url));

    ZRHTTPRequest request(url);
    request.markSecret(password);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    const ZRXMLDocument answer = documentFromReply(reply);
    // This repeats the test in documentFromReply so that the log can tell a good answer without a
    // token from a request that failed.
    if (reply.data && reply.succeeded()) {
        const QStringList tokens =
            answer.stringValuesForXPath(ZRXMLDocument::localNamePath("response/token"));
        // White space around the token is dropped, so a token on a line of its own in the XML
        // still works, and a blank one counts as none.
        if (!tokens.isEmpty() && !tokens.first().trimmed().isEmpty())
            return tokens.first().trimmed();
        _host.log("%@No token!", _logPrefix);
        return std::nullopt;
    }
    _host.log("%@Couldn't log in. Status code: %i", _logPrefix, reply.statusCode());
    return std::nullopt;
}

// A failed logout is only logged. Nothing is returned, so a list that was already loaded is still
// used.
void QVPaymoService::logoutWithToken(const QString& token, const QString& apiKey)
{
    _host.log("%@Logging out", _logPrefix);
    ZRURLQuery query;
    query.addQueryItem(QStringLiteral("api_key"), apiKey);
    query.addQueryItem(QStringLiteral("auth_token"), token);
    ZRHTTPRequest request(urlForCall(QStringLiteral("paymo.auth.logout"), query));
    request.markSecret(token);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    if (reply.succeeded())
        _host.log("%@Successfully logged out.", _logPrefix);
    else
        _host.log("%@Couldn't log out. Status code: %i", _logPrefix, reply.statusCode());
}

QList<ZRListEntry> QVPaymoService::projectsForAccount(const QString& login, const QString& password,
                                                      const QString& apiKey)
{
    // The values follow the order of the fields in ListCall. Each of the three log lines is a
    // format whose single %@ listAfterLogin fills with the log prefix, so a changed line must keep
    // exactly that placeholder.
    const ListCall projects{QStringLiteral("paymo.projects.getList"),
                            QStringLiteral("response/projects/project"),
                            "%@Requesting projects",
                            "%@xmlDocument == nil (projects)",
                            "%@No projects.",
                            QStringLiteral("Could not update the project list.")};
    return listAfterLogin(projects, login, password, apiKey, QString());
}

QList<ZRListEntry> QVPaymoService::tasksForProject(const QString& login, const QString& password,
                                                   const QString& apiKey, const QString& projectID)
{
    const ListCall tasks{QStringLiteral("paymo.tasks.findByProject"),
                         QStringLiteral("response/tasks/task"),
                         "%@Requesting tasks",
                         "%@xmlDocument == nil (tasks)",
                         "%@No tasks.",
                         QStringLiteral("Could not update the task list.")};
    return listAfterLogin(tasks, login, password, apiKey, projectID);
}

// Runs one list call inside a session and then reports the outcome. No value from listWithToken
// means that the load failed and raises an alert; an empty list is a valid answer and is only
// logged.
QList<ZRListEntry> QVPaymoService::listAfterLogin(const ListCall& list, const QString& login,
                                                  const QString& password, const QString& apiKey,
                                                  const QString& projectID)
{
    // The lambdas capture the arguments by reference, which holds because the session is local and
    // ends with this call.
    ZRLoginSession session([&] { return loginWithUsername(login, password, apiKey); },
                           [&](const QString& token) { logoutWithToken(token, apiKey); });
    if (!session.logIn()) {
        _host.runAlert(loginFailureAlert());
        return {};
    }
    _host.log(list.requestingLine, _logPrefix);
    const std::optional<QList<ZRListEntry>> entries =
        listWithToken(list, session.token(), apiKey, projectID);
    // Logging out before the result is examined means that the early return below cannot skip it,
    // and that the session is not held open while an alert is shown.
    session.logOut(); // whatever the answer was
    if (!entries) {
        _host.log(list.noDocumentLine, _logPrefix);
        // The shared project list alert serves for tasks too; only its message is exchanged for
        // the one in the ListCall.
        velmora::Alert alert = ZRServiceList::projectListAlert();
        alert.messageText = list.alertMessage;
        _host.runAlert(alert);
        return {};
    }
    if (entries->isEmpty())
        _host.log(list.emptyLine, _logPrefix);
    return *entries;
}

std::optional<QList<ZRListEntry>> QVPaymoService::listWithToken(const ListCall& list,
                                                                const QString& token,
                                                                const QString& apiKey,
                                                                const QString& projectID)
{
    ZRURLQuery query;
    query.addQueryItem(QStringLiteral("api_key"), apiKey);
    query.addQueryItem(QStringLiteral("auth_token"), token);
    // Null and empty differ here. projectsForAccount passes QString(), which is null and leaves
    // the item out, while an empty but non-null id would still be sent.
    if (!projectID.isNull())
        query.addQueryItem(QStringLiteral("project_id"), projectID);
    ZRHTTPRequest request(urlForCall(list.call, query));
    request.markSecret(token);
    const ZRXMLDocument document = documentFromReply(_host.sendSynchronousRequest(request));
    // A failed load gives no value, while a document without matching elements goes on and gives
    // an empty list.
    if (document.isNull())
        return std::nullopt;
    QList<ZRListEntry> entries;
    // The id and the name are read from the same element, so they cannot be paired wrongly.
    for (const ZRXMLNode& element :
         document.nodesForXPath(ZRXMLDocument::localNamePath(list.elementPath)))
        entries.append({element.attributeForName(QStringLiteral("id")),
                        element.attributeForName(QStringLiteral("name"))});
    return entries;
}

// Works back from the end: with now at 10:00:00 and 5400 seconds, "start" is 08:30:00 and "end" is
// 10:00:00. Taking now as an argument gives both texts the same reference moment.
ZRURLQuery QVPaymoService::timeEntryQuery(const QString& apiKey, const QString& token,
                                          const QString& description, std::uint64_t seconds,
                                          const QString& taskID, const QDateTime& now)
{
    ZRURLQuery query;
    query.addQueryItem(QStringLiteral("api_key"), apiKey);
    query.addQueryItem(QStringLiteral("auth_token"), token);
    // The unsigned count is made signed before it is negated, so addSecs receives a negative
    // number and moves back in time.
    query.addQueryItem(QStringLiteral("start"),
                       dateTimeText(now.addSecs(-static_cast<qint64>(seconds))));
    query.addQueryItem(QStringLiteral("end"), dateTimeText(now));
    query.addQueryItem(QStringLiteral("task_id"), taskID);
    query.addQueryItem(QStringLiteral("added_manually"), QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("description"), description);
    return query;
}

bool QVPaymoService::postWithSetup(const QVariantMap& setup)
{
    const QString description = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());
    // The end time and the recorded seconds are fixed before the keychain and the network are
    // used, so time spent there does not move the entry.
    const QDateTime now = QDateTime::currentDateTime();
    const std::uint64_t seconds = _host.currentTime();
    const QString login = setup.value(QStringLiteral("user")).toString();
    const QString apiKey = setup.value(QStringLiteral("api")).toString();
    bool readable = true;
    const QString password = keychainItem(login).read(_host, &readable);
    // An unusable keychain ends the post before any login is tried.
    if (!readable)
        return false;

    // The entry is the post's last call; the service ends the session by itself.
    ZRLoginSession session([&] { return loginWithUsername(login, password, apiKey); },
                           [&](const QString& token) { logoutWithToken(token, apiKey); },
                           ZRLoginSession::AtEnd::StayLoggedIn);
    if (!session.logIn()) {
        _host.runAlert(loginFailureAlert());
        return false;
    }
    // The token exists only once the login has succeeded, so the URL cannot be built earlier. The
    // setup's "project" is not sent; the entry names its task alone.
    const QString url =
        urlForCall(QStringLiteral("paymo.entries.add"),
                   timeEntryQuery(apiKey, session.token(), description, seconds,
                                  setup.value(QStringLiteral("task")).toString(), now));
    _host.log("%@Posting with URL %@", _logPrefix, ZRLogRedaction::redactedURL(url));
    ZRHTTPRequest request(url);
    // All parameters are already in the URL, so the POST gets no body.
    request.setHTTPMethod(QStringLiteral("POST"));
    request.markSecret(session.token());
    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    if (reply.data && reply.succeeded()) {
        _host.log("%@%@", _logPrefix, QString::fromUtf8(*reply.data));
        // A good HTTP status is not enough, because a refusal can arrive inside the answer as
        // status="error"; such an entry is reported as not posted.
        if (!saysError(ZRXMLDocument::documentWithData(*reply.data)))
            return true;
        _host.log("%@The service refused the entry.", _logPrefix);
        return false;
    }
    // This is also reached when the status was good but no data came, so the logged code can lie
    // between 200 and 299.
    _host.log("%@Posting failed with status code %i", _logPrefix, reply.statusCode());
    return false;
}

// Lists and posts share this alert. It mentions both the connection and the login details because
// loginWithUsername gives its callers no reason for a failure.
velmora::Alert QVPaymoService::loginFailureAlert()
{
    velmora::Alert alert;
    alert.messageText = QStringLiteral("Velmora couldn't log in to your Paymo account.");
    alert.defaultButton = QStringLiteral("OK");
    alert.informativeText =
        QStringLiteral("Please, check your Internet connection and login details and try again.");
    return alert;
}
