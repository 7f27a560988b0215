/*
 * A client for the tracker's JSON interface, in which the public calls mostly just name a path and
 * leave the work to a few shared helpers. Reads fill the ids into the path, send a GET and return
 * the parsed answer, or nothing when it fails. Writes and deletes take the same route to a request
 * but return a number: a status, or a value set here when nothing was sent. An empty base URL
 * stops a request at the last step, in requestObject() or send(). Two static helpers then unpack
 * lists and ids for callers.
 */
#include "fixxApiObjectMapper.h"

#include "ZRHTTPRequest.h"
#include "ZRJSON.h"
#include "ZRPostingHost.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <cmath>

// The URL must end in a slash, because the paths start with "api/" and are appended as they are.
// The host is held by reference and must outlive the client.
fixxApiObjectMapper::fixxApiObjectMapper(ZRPostingHost& host, const QString& username,
                                         const QString& password, const QString& url)
    : _host(host), _username(username), _password(password), _url(url)
{
}

// Fills numbered placeholders: "api/issues/#1/comments/#2" with 12 and 7 gives
// "api/issues/12/comments/7". The count of "#" must equal the count of ids, otherwise there is no
// path at all rather than one with a placeholder left in it.
std::optional<QString> fixxApiObjectMapper::pathWithIds(const QString& path,
                                                        const QList<qint64>& ids)
{
    if (path.count(u'#') != ids.size())
        return std::nullopt;
    QString filled = path;
    // Ids are counted from 0 and placeholders from 1. The inserted digits hold no "#", so a later
    // round can't alter an earlier id. This fits up to nine ids, since "#1" is also the start of
    // "#10".
    for (qsizetype n = 0; n < ids.size(); ++n)
        filled.replace(QStringLiteral("#%1").arg(n + 1), QString::number(ids.at(n)));
    return filled;
}

// Joins base and path without encoding anything, so text that isn't a plain number has to be
// encoded by the caller. With an empty base this still yields a request, which the sending helpers
// then refuse.
ZRHTTPRequest fixxApiObjectMapper::request(const QString& path, const QString& method) const
{
    // The platform's defaults: the protocol's cache policy and a 60-second time-out.
    ZRHTTPRequest request(_url + path);
    request.setHTTPMethod(method);
    request.setUsernameAndPassword(_username, _password);
    return request;
}

// An unusable address, a transport error, a status other than 200 and a missing body all come back
// as nullopt, so callers can't tell them apart. Even another success status such as 204 counts as
// no answer.
std::optional<QJsonValue> fixxApiObjectMapper::requestObject(const ZRHTTPRequest& request)
{
    if (_url.isEmpty())
        return std::nullopt;
    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    if (reply.hasError() || reply.statusCode() != 200 || !reply.data)
        return std::nullopt;
    return ZRJSON::valueWithData(*reply.data);
}

// Returns 0 when there is no address and nothing was sent, otherwise the status of the reply.
// Unlike requestObject() it doesn't judge the status; that is left to the caller.
int fixxApiObjectMapper::send(const ZRHTTPRequest& request)
{
    if (_url.isEmpty())
        return 0;
    return _host.sendSynchronousRequest(request).statusCode();
}

std::optional<QJsonValue> fixxApiObjectMapper::requestObjectForApiExtension(const QString& path)
{
    return requestObject(request(path, QStringLiteral("GET")));
}

// Fills in the ids and passes the finished path on; when the counts don't match, the result is the
// same nullopt as for a failed request.
std::optional<QJsonValue>
fixxApiObjectMapper::requestObjectForApiExtension(const QString& path, const QList<qint64>& ids)
{
    const std::optional<QString> filled = pathWithIds(path, ids);
    if (!filled)
        return std::nullopt;
    return requestObjectForApiExtension(*filled);
}

namespace {
// Exact and case-sensitive, so "post" is refused. DELETE isn't among them because it carries no
// body and has its own helper.
bool isSendMethod(const QString& method)
{
    return method == QLatin1String("POST") || method == QLatin1String("PUT");
}
} // namespace

// Sends a JSON body to a path that is already filled in. The result is -1 for a method other than
// POST or PUT, 0 without an address, and otherwise the reply's status.
int fixxApiObjectMapper::sendObject(const QJsonValue& object, const QString& path,
                                    const QString& method)
{
    if (!isSendMethod(method))
        return -1;
    ZRHTTPRequest send = request(path, method);
    send.addJSONAcceptToHeader();
    send.addJSONContentToHeader();
    send.setHTTPBody(ZRJSON::dataWithValue(object.toVariant()));
    // The local request named send hides the member function, hence the explicit this.
    return this->send(send);
}

// The method is checked before the ids, so a wrong method gives -1 even when the ids don't fit
// either. A mismatch of ids returns 404 as if the tracker didn't know the path, though no request
// was made.
int fixxApiObjectMapper::sendObject(const QJsonValue& object, const QString& path,
                                    const QList<qint64>& ids, const QString& method)
{
    if (!isSendMethod(method))
        return -1;
    const std::optional<QString> filled = pathWithIds(path, ids);
    if (!filled)
        return 404;
    // The body is JSON whatever the path, so it is declared as such here too.
    return sendObject(object, *filled, method);
}

// Shares the 404 for ids that don't fit the path. The request has no body but still declares JSON
// both ways.
int fixxApiObjectMapper::deleteObjectForApiExtension(const QString& path, const QList<qint64>& ids)
{
    const std::optional<QString> filled = pathWithIds(path, ids);
    if (!filled)
        return 404;
    ZRHTTPRequest remove = request(*filled, QStringLiteral("DELETE"));
    remove.addJSONAcceptToHeader();
    remove.addJSONContentToHeader();
    return send(remove);
}

// The answer comes back whole; QVFixxService::openProjects() takes the array out of its "project"
// member with elementsOfList().
std::optional<QJsonValue> fixxApiObjectMapper::getAllProjects()
{
    return requestObjectForApiExtension(QStringLiteral("api/projects"));
}

std::optional<QJsonValue> fixxApiObjectMapper::getProjectWithId(qint64 projectID)
{
    return requestObjectForApiExtension(QStringLiteral("api/projects/#1"), {projectID});
}

int fixxApiObjectMapper::createProjectFromObject(const QJsonValue& project)
{
    return sendObject(project, QStringLiteral("api/projects"), QStringLiteral("POST"));
}

// The braces around the id select the overload with an id list, which replaces "#1" before
// sending.
int fixxApiObjectMapper::updateProject(qint64 projectID, const QJsonValue& project)
{
    return sendObject(project, QStringLiteral("api/projects/#1"), {projectID},
                      QStringLiteral("PUT"));
}

std::optional<QJsonValue> fixxApiObjectMapper::getAllResolutionsForProjectWithId(qint64 projectID)
{
    return requestObjectForApiExtension(QStringLiteral("api/projects/#1/resolutions"), {projectID});
}

std::optional<QJsonValue> fixxApiObjectMapper::getAllIssueTypesForProjectWithId(qint64 projectID)
{
    return requestObjectForApiExtension(QStringLiteral("api/projects/#1/issue-types"), {projectID});
}

std::optional<QJsonValue> fixxApiObjectMapper::getAllAreasForProjectWithId(qint64 projectID)
{
    return requestObjectForApiExtension(QStringLiteral("api/projects/#1/areas"), {projectID});
}

std::optional<QJsonValue> fixxApiObjectMapper::getAllVersionsForProjectWithId(qint64 projectID)
{
    return requestObjectForApiExtension(QStringLiteral("api/projects/#1/versions"), {projectID});
}

// The query is part of the template. It reaches the URL unchanged because nothing encodes the path
// on the way, so its "?" keeps its meaning.
std::optional<QJsonValue> fixxApiObjectMapper::getReleasedVersionsForProjectWithId(qint64 projectID)
{
    return requestObjectForApiExtension(QStringLiteral("api/projects/#1/versions?type=fixfor"),
                                        {projectID});
}

// The number isn't checked: project 0, which the poster's issue list asks for when the selected id
// isn't a number, is requested like any other.
std::optional<QJsonValue> fixxApiObjectMapper::getAllIssuesForProjectWithId(qint64 projectID)
{
    return requestObjectForApiExtension(QStringLiteral("api/projects/#1/issues"), {projectID});
}

// "a=1" and "b=2" give "api/issues?a=1&b=2". The strings go in unchanged, so names and values must
// arrive already encoded.
std::optional<QJsonValue>
fixxApiObjectMapper::getAllIssuesWithQuerystrings(const QStringList& queryStrings)
{
    QString path = QStringLiteral("api/issues?");
    for (const QString& query : queryStrings)
        path += query + u'&';
    path.chop(1); // the last "&", or the "?" when there is no query string
    return requestObjectForApiExtension(path);
}

std::optional<QJsonValue> fixxApiObjectMapper::getIssueWithId(qint64 issueID)
{
    return requestObjectForApiExtension(QStringLiteral("api/issues/#1"), {issueID});
}

int fixxApiObjectMapper::createIssueFromObject(const QJsonValue& issue)
{
    return sendObject(issue, QStringLiteral("api/issues"), QStringLiteral("POST"));
}

int fixxApiObjectMapper::updateIssueWithId(qint64 issueID, const QJsonValue& issue)
{
    return sendObject(issue, QStringLiteral("api/issues/#1"), {issueID}, QStringLiteral("PUT"));
}

std::optional<QJsonValue> fixxApiObjectMapper::getAllCommentsForIssueWithId(qint64 issueID)
{
    return requestObjectForApiExtension(QStringLiteral("api/issues/#1/comments"), {issueID});
}

int fixxApiObjectMapper::addCommentToIssueWithId(qint64 issueID, const QJsonValue& comment)
{
    return sendObject(comment, QStringLiteral("api/issues/#1/comments"), {issueID},
                      QStringLiteral("POST"));
}

// The parameters name the comment first, but the list must follow the placeholders: "#1" is the
// issue and "#2" the comment. Both are qint64, so the compiler wouldn't notice a swap.
int fixxApiObjectMapper::deleteCommentWithId(qint64 commentID, qint64 issueID)
{
    return deleteObjectForApiExtension(QStringLiteral("api/issues/#1/comments/#2"),
                                       {issueID, commentID});
}

std::optional<QJsonValue> fixxApiObjectMapper::getAllTimelogsForIssueWithId(qint64 issueID)
{
    return requestObjectForApiExtension(QStringLiteral("api/issues/#1/timelogs"), {issueID});
}

// Sends the time log as JSON. QVFixxService::postWithSetup() doesn't come through here; it posts
// XML to the same path with its own request.
int fixxApiObjectMapper::addTimelogToIssueWithId(qint64 issueID, const QJsonValue& timelog)
{
    return sendObject(timelog, QStringLiteral("api/issues/#1/timelogs"), {issueID},
                      QStringLiteral("POST"));
}

// As with comments, the issue goes first in the list although it is the second parameter.
int fixxApiObjectMapper::deleteTimelogWithId(qint64 timelogID, qint64 issueID)
{
    return deleteObjectForApiExtension(QStringLiteral("api/issues/#1/timelogs/#2"),
                                       {issueID, timelogID});
}

std::optional<QJsonValue> fixxApiObjectMapper::getAllTagsForIssueWithId(qint64 issueID)
{
    return requestObjectForApiExtension(QStringLiteral("api/issues/#1/tags"), {issueID});
}

int fixxApiObjectMapper::addTagToIssueWithId(qint64 issueID, const QJsonValue& tag)
{
    return sendObject(tag, QStringLiteral("api/issues/#1/tags"), {issueID}, QStringLiteral("POST"));
}

// The order is again issue, then tag, to match the placeholders and not the parameters.
int fixxApiObjectMapper::deleteTagWithId(qint64 tagID, qint64 issueID)
{
    return deleteObjectForApiExtension(QStringLiteral("api/issues/#1/tags/#2"), {issueID, tagID});
}

std::optional<QJsonValue> fixxApiObjectMapper::getAllChangelogsForIssueWithId(qint64 issueID)
{
    return requestObjectForApiExtension(QStringLiteral("api/issues/#1/changelogs"), {issueID});
}

std::optional<QJsonValue> fixxApiObjectMapper::getAllUsers()
{
    return requestObjectForApiExtension(QStringLiteral("api/users"));
}

// Fetches the whole user list and searches it, so one lookup costs as much as getAllUsers(). An
// unknown id and a failed request both give nullopt.
std::optional<QJsonValue> fixxApiObjectMapper::getUserWithId(qint64 userID)
{
    const QString wanted = QString::number(userID);
    for (const QJsonValue& user : elementsOfList(getAllUsers(), QStringLiteral("user"))) {
        // Compared as text, so the id 5 matches whether the tracker sends the number 5 or the
        // string "5". The first match wins.
        if (identifierText(user.toObject().value(QStringLiteral("id"))) == wanted)
            return user;
    }
    return std::nullopt;
}

// A name such as "a/b" becomes "a%2Fb". It is joined on directly instead of going through
// pathWithIds(), which fills in numbers only.
std::optional<QJsonValue> fixxApiObjectMapper::getUserWithUsername(const QString& username)
{
    // The name is one path segment, whatever characters it holds.
    return requestObjectForApiExtension(QStringLiteral("api/users/") +
                                        QString::fromLatin1(QUrl::toPercentEncoding(username)));
}

std::optional<QJsonValue> fixxApiObjectMapper::getUsersForProjectWithId(qint64 projectID)
{
    return requestObjectForApiExtension(QStringLiteral("api/projects/#1/users"), {projectID});
}

std::optional<QJsonValue> fixxApiObjectMapper::getClientsForProjectWithId(qint64 projectID)
{
    return requestObjectForApiExtension(QStringLiteral("api/projects/#1/clients"), {projectID});
}

std::optional<QJsonValue> fixxApiObjectMapper::getUsersWatchingIssueWithId(qint64 issueID)
{
    return requestObjectForApiExtension(QStringLiteral("api/issues/#1/watchers"), {issueID});
}

int fixxApiObjectMapper::subscribeUserWithId(qint64, qint64)
{
    return 0;
}

std::optional<QJsonValue> fixxApiObjectMapper::getAllPriorities()
{
    return requestObjectForApiExtension(QStringLiteral("api/priorities"));
}

std::optional<QJsonValue> fixxApiObjectMapper::getPriorityWithId(qint64 priorityID)
{
    return requestObjectForApiExtension(QStringLiteral("api/priorities/#1"), {priorityID});
}

// Expects an object that wraps an array, such as {"project": [...]}, and keeps the array's order.
// No answer, an answer that isn't an object, and a member that is missing or not an array all give
// an empty list, so callers can loop without checks.
QList<QJsonValue> fixxApiObjectMapper::elementsOfList(const std::optional<QJsonValue>& answer,
                                                      const QString& member)
{
    if (!answer || !answer->isObject())
        return {};
    QList<QJsonValue> elements;
    for (const QJsonValue& element : answer->toObject().value(member).toArray())
        elements.append(element);
    return elements;
}

// Ids may arrive as strings or numbers; both become text so that they can be compared and stored
// alike. A string is passed through untouched.
QString fixxApiObjectMapper::identifierText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    // A boolean, null, object, array or missing member has no id text. entriesWithout() drops
    // elements on this empty result.
    if (!value.isDouble())
        return {};
    // The limit is 2 to the power of 53: below it a double holds whole numbers exactly, and the
    // cast to qint64 stays in range.
    const double number = value.toDouble();
    // Whole numbers as their digits ("12", not "12.0" or "1.2e+01").
    if (std::floor(number) == number && std::fabs(number) < 9007199254740992.0)
        return QString::number(qint64(number));
    // Seventeen significant digits are enough to tell two different doubles apart; 2.5 still comes
    // out as "2.5".
    return QString::number(number, 'g', 17);
}
