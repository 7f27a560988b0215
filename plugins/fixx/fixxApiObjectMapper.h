#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ZRHTTPRequest;
class ZRPostingHost;

// A small client of the fixx tracker's JSON interface: one operation per resource, each
// a path relative to the tracker's base URL ("https://host/"). Paths may hold numbered
// placeholders ("api/issues/#1/comments/#2") that the ids given fill in order. Every
// request carries Basic authentication with the client's login and password.
class fixxApiObjectMapper
{
public:
    fixxApiObjectMapper(ZRPostingHost& host, const QString& username, const QString& password,
                        const QString& url);

    QString username() const { return _username; }
    QString url() const { return _url; }

    // GET; the parsed answer of a status 200, otherwise none. With ids: none, without a
    // request, when the path's placeholders do not match the ids.
    std::optional<QJsonValue> requestObjectForApiExtension(const QString& path);
    std::optional<QJsonValue> requestObjectForApiExtension(const QString& path,
                                                           const QList<qint64>& ids);
    // POST or PUT of the object as compact JSON; the status code (0 without an answer),
    // -1 for any other method, 404 without a request when the placeholders do not match.
    int sendObject(const QJsonValue& object, const QString& path, const QString& method);
    int sendObject(const QJsonValue& object, const QString& path, const QList<qint64>& ids,
                   const QString& method);
    // DELETE; the status code, 404 without a request when the placeholders do not match.
    int deleteObjectForApiExtension(const QString& path, const QList<qint64>& ids);

    std::optional<QJsonValue> getAllProjects();
    std::optional<QJsonValue> getProjectWithId(qint64 projectID);
    int createProjectFromObject(const QJsonValue& project);
    int updateProject(qint64 projectID, const QJsonValue& project);
    std::optional<QJsonValue> getAllResolutionsForProjectWithId(qint64 projectID);
    std::optional<QJsonValue> getAllIssueTypesForProjectWithId(qint64 projectID);
    std::optional<QJsonValue> getAllAreasForProjectWithId(qint64 projectID);
    std::optional<QJsonValue> getAllVersionsForProjectWithId(qint64 projectID);
    std::optional<QJsonValue> getReleasedVersionsForProjectWithId(qint64 projectID);
    std::optional<QJsonValue> getAllIssuesForProjectWithId(qint64 projectID);
    // The query strings are sent as given ("status=open"): the caller encodes them.
    std::optional<QJsonValue> getAllIssuesWithQuerystrings(const QStringList& queryStrings);
    std::optional<QJsonValue> getIssueWithId(qint64 issueID);
    int createIssueFromObject(const QJsonValue& issue);
    int updateIssueWithId(qint64 issueID, const QJsonValue& issue);
    std::optional<QJsonValue> getAllCommentsForIssueWithId(qint64 issueID);
    int addCommentToIssueWithId(qint64 issueID, const QJsonValue& comment);
    int deleteCommentWithId(qint64 commentID, qint64 issueID);
    std::optional<QJsonValue> getAllTimelogsForIssueWithId(qint64 issueID);
    int addTimelogToIssueWithId(qint64 issueID, const QJsonValue& timelog);
    int deleteTimelogWithId(qint64 timelogID, qint64 issueID);
    std::optional<QJsonValue> getAllTagsForIssueWithId(qint64 issueID);
    int addTagToIssueWithId(qint64 issueID, const QJsonValue& tag);
    int deleteTagWithId(qint64 tagID, qint64 issueID);
    std::optional<QJsonValue> getAllChangelogsForIssueWithId(qint64 issueID);
    std::optional<QJsonValue> getAllUsers();
    // The user of that id out of the list of all users (the interface has a path for one
    // user by name, none for one by id).
    std::optional<QJsonValue> getUserWithId(qint64 userID);
    std::optional<QJsonValue> getUserWithUsername(const QString& username);
    std::optional<QJsonValue> getUsersForProjectWithId(qint64 projectID);
    std::optional<QJsonValue> getClientsForProjectWithId(qint64 projectID);
    std::optional<QJsonValue> getUsersWatchingIssueWithId(qint64 issueID);
    // Not offered by the client yet: sends nothing and answers 0.
    int subscribeUserWithId(qint64 userID, qint64 issueID);
    std::optional<QJsonValue> getAllPriorities();
    std::optional<QJsonValue> getPriorityWithId(qint64 priorityID);

    // The path with "#1", "#2"... replaced by the ids in order; none when the path holds
    // a different number of "#" than there are ids.
    static std::optional<QString> pathWithIds(const QString& path, const QList<qint64>& ids);
    // The elements of a list answer: the array under member of the answer's object;
    // empty for anything else.
    static QList<QJsonValue> elementsOfList(const std::optional<QJsonValue>& answer,
                                            const QString& member);
    // An id as text: a JSON number as its decimal digits, a string as it stands.
    static QString identifierText(const QJsonValue& value);

private:
    ZRHTTPRequest request(const QString& path, const QString& method) const;
    std::optional<QJsonValue> requestObject(const ZRHTTPRequest& request);
    int send(const ZRHTTPRequest& request);

    ZRPostingHost& _host;
    QString _username;
    QString _password;
    QString _url;
};
