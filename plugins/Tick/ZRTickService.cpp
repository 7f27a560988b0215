/*
 * Loads Tick's project and task lists and posts time entries, sending the login and password in
 * every query instead of opening a session. Both list methods share one fetch that neither logs a
 * failure nor shows an alert. A post settles the notes first, with the user's review if the setup
 * asks for it, then reads the password and sends the entry.
 */
#include "ZRTickService.h"

#include "ZRXMLDocument.h"

#include "ZRNotesReviewPrompt.h"
#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRServiceList.h"
#include "ZRURLQuery.h"

namespace {
constexpr double PostTimeout = 15.0;

// The project list and the entry start from this query. tasksForProject adds the same two items
// itself, after the project, so a change here has to be made there too.
ZRURLQuery credentials(const QString& login, const QString& password)
{
    ZRURLQuery query;
    query.addQueryItem(QStringLiteral("email"), login);
    query.addQueryItem(QStringLiteral("password"), password);
    return query;
}
} // namespace

ZRTickService::ZRTickService(ZRPostingHost& host, const QString& domain)
    : ZRAccountService(host, QString(), domain)
{
}

// The parts spell login, "@", account, "." and domain, so one login used in two accounts has two
// items. The domain is part of the name, so changing that setting makes the lookup use a different
// item.
ZRKeychainItem ZRTickService::keychainItem(const QString& login, const QString& account) const
{
    return ZRKeychainItem::named(
        {login, QStringLiteral("@"), account, QStringLiteral("."), _domain}, login);
}

QList<ZRListEntry> ZRTickService::list(const QString& url, const QString& password,
                                       const QString& element)
{
    ZRHTTPRequest request(url);
    request.markSecret(password);
    ZRServiceList::Failure silently;
    silently.test = ZRServiceList::Failure::Test::NoDataOrStatusOutside200Range;
    silently.logged = false;
    silently.alert = {};
    // The paths grow from the singular name: "task" gives "tasks/task", then "tasks/task/id" and
    // "tasks/task/name". This suits only elements whose container is their own name plus "s".
    const QString list = element + u's' + u'/' + element;
    return ZRServiceList::fetch(
        _host, request, ZRXMLDocument::localNamePath(list + QStringLiteral("/id")),
        ZRXMLDocument::localNamePath(list + QStringLiteral("/name")), silently);
}

QList<ZRListEntry> ZRTickService::projectsForAccount(const QString& login, const QString& password,
                                                     const QString& account)
{
    return list(
        urlForAccount(account, QStringLiteral("/api/projects"), credentials(login, password)),
        password, QStringLiteral("project"));
}

QList<ZRListEntry> ZRTickService::tasksForProject(const QString& login, const QString& password,
                                                  const QString& account, const QString& projectID)
{
    // Tasks belong to a project, so without one the list is empty and no request is sent.
    if (projectID.isEmpty())
        return {};
    ZRURLQuery query;
    query.addQueryItem(QStringLiteral("project_id"), projectID);
    query.addQueryItem(QStringLiteral("email"), login);
    query.addQueryItem(QStringLiteral("password"), password);
    return list(urlForAccount(account, QStringLiteral("/api/tasks"), query), password,
                QStringLiteral("task"));
}

ZRURLQuery ZRTickService::entryQuery(const QString& login, const QString& password,
                                     const QString& taskID, std::uint64_t seconds, const QDate& day,
                                     const QString& notes)
{
    // The day and the seconds are arguments, so this method reads no clock itself.
    ZRURLQuery query = credentials(login, password);
    query.addQueryItem(QStringLiteral("task_id"), taskID);
    query.addQueryItem(QStringLiteral("hours"), ZRPostFormat::hoursFromSeconds(seconds));
    query.addQueryItem(QStringLiteral("date"),
                       ZRPostFormat::dateWithCalendarFormat(day, QStringLiteral("%Y-%m-%d")));
    query.addQueryItem(QStringLiteral("notes"), notes);
    return query;
}

bool ZRTickService::postWithSetup(const QVariantMap& setup)
{
    // Read once, so that the note and the review prompt work with the same time text.
    const QString timeString = _host.currentTimeString();
    QString notes =
        ZRPostFormat::noteFromTemplate(setup.value(QStringLiteral("title")).toString(), timeString);
    // The review comes before the keychain and the network are used, and its result replaces the
    // notes. A setup without "review" reads as false and skips it.
    if (setup.value(QStringLiteral("review")).toBool())
        notes = ZRNotesReviewPrompt::reviewNotes(notes, timeString);

    const QString login = setup.value(QStringLiteral("user")).toString();
    const QString account = setup.value(QStringLiteral("address")).toString();
    bool readable = true;
    const QString password = keychainItem(login, account).read(_host, &readable);
    if (!readable)
        return false;

    const QString url =
        urlForAccount(account, QStringLiteral("/api/create_entry"),
                      entryQuery(login, password, setup.value(QStringLiteral("task")).toString(),
                                 _host.currentTime(), QDate::currentDate(), notes));
    ZRHTTPRequest request(url, ZRHTTPRequest::CachePolicy::ReturnCacheDataElseLoad, PostTimeout);
    request.setHTTPMethod(QStringLiteral("POST"));
    request.markSecret(password);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    // Stricter than the lists' test: only status 200 counts, so 201 gives false, and so does a 200
    // whose reply has an error.
    return reply.statusCode() == 200 && !reply.hasError();
}
