/*
 * Fetches Cashboard's projects and line items and posts logged time, with the login and the entry
 * carried in the URL's query. Lists and posts alike build their URL in urlForAccount and their
 * request in request(), which marks the password secret before anything is sent. The lists go
 * through ZRServiceList with one XPath for the identifiers and one for the names. Posting takes
 * the password from the keychain, whereas the list calls are given it by their caller.
 */
#include "QVCashboardService.h"

#include "ZRXMLDocument.h"

#include "ZRNotesReviewPrompt.h"
#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRServiceList.h"
#include "ZRURLQuery.h"

namespace {
// The documented element names, and the ones real answers use ("line_items").
QString eitherPath(const QString& documented, const QString& recorded)
{
    // Equal names need no union; otherwise the XPath union finds the elements under either
    // spelling, so "line-items/line-item/id" and "line_items/line_item/id" are both tried in one
    // query.
    if (documented == recorded)
        return ZRXMLDocument::localNamePath(documented);
    return ZRXMLDocument::localNamePath(documented) + QStringLiteral(" | ") +
           ZRXMLDocument::localNamePath(recorded);
}
} // namespace

QVCashboardService::QVCashboardService(ZRPostingHost& host, const QString& domain)
    : ZRAccountService(host, QString(), domain)
{
}

QString QVCashboardService::urlForAccount(const QString& account, const QString& path,
                                          const QString& email, const QString& password,
                                          const ZRURLQuery& more) const
{
    ZRURLQuery query;
    query.addQueryItem(QStringLiteral("email"), email);
    query.addQueryItem(QStringLiteral("password"), password);
    QString text = ZRAccountService::urlForAccount(account, path, query);
    // The base URL already has a query with two items, so the extra ones are joined with "&", as
    // in "email=E&password=P&project_id=7". An empty URL from the base stays empty instead of
    // becoming a bare piece of query.
    if (!text.isEmpty() && !more.isEmpty())
        text += u'&' + more.toString();
    return text;
}

ZRKeychainItem QVCashboardService::keychainItem(const QString& login)
{
    // The setup form and postWithSetup both come through here; a change to the name's parts would
    // leave passwords already stored under the old name unfound.
    return ZRKeychainItem::named({login}, login);
}

ZRHTTPRequest QVCashboardService::request(const QString& url, const QString& password) const
{
    ZRHTTPRequest request(url, ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          ZRPostingHost::StandardTimeout);
    request.addXMLAcceptToHeader();
    request.addXMLContentToHeader();
    // The URL itself contains the password, so it has to be marked here, before the request is
    // handed to the host.
    request.markSecret(password);
    return request;
}

velmora::Alert QVCashboardService::listAlert()
{
    velmora::Alert alert;
    alert.messageText = QStringLiteral("Velmora wasn't able to retrieve the project list.");
    alert.defaultButton = QStringLiteral("OK");
    alert.informativeText = QStringLiteral("Check your Internet connection and try again.");
    return alert;
}

QList<ZRListEntry> QVCashboardService::projectsForAccountWithInfo(const QVariantMap& info,
                                                                  const QString& account)
{
    const QString email = info.value(QStringLiteral("user")).toString();
    const QString password = info.value(QStringLiteral("password")).toString();
    ZRServiceList::Failure failure;
    failure.logged = false;
    failure.alert = listAlert();
    return ZRServiceList::fetch(
        _host,
        request(urlForAccount(account, QStringLiteral("/api/projects"), email, password, {}),
                password),
        ZRXMLDocument::localNamePath(QStringLiteral("projects/project/id")),
        ZRXMLDocument::localNamePath(QStringLiteral("projects/project/name")), failure);
}

QList<ZRListEntry> QVCashboardService::lineItemsForAccountWithInfo(const QVariantMap& info,
                                                                   const QString& account,
                                                                   const QString& projectID)
{
    if (projectID.isEmpty())
        return {};
    const QString email = info.value(QStringLiteral("user")).toString();
    const QString password = info.value(QStringLiteral("password")).toString();
    // The identifier becomes part of the path, so a "/" or "?" in it must be encoded or it would
    // change which address is asked.
    const QString path = QStringLiteral("/api/tasks/") + ZRURLQuery::percentEncoded(projectID);
    ZRServiceList::Failure failure;
    failure.logged = false;
    failure.alert = listAlert();
    return ZRServiceList::fetch(
        _host, request(urlForAccount(account, path, email, password, {}), password),
        eitherPath(QStringLiteral("line-items/line-item/id"),
                   QStringLiteral("line_items/line_item/id")),
        eitherPath(QStringLiteral("line-items/line-item/title"),
                   QStringLiteral("line_items/line_item/title")),
        failure);
}

bool QVCashboardService::postWithSetup(const QVariantMap& setup)
{
    QString notes = ZRPostFormat::noteFromTemplate(setup.value(QStringLiteral("title")).toString(),
                                                   _host.currentTimeString());
    const QString email = setup.value(QStringLiteral("user")).toString();
    bool readable = true;
    const QString password = keychainItem(email).read(_host, &readable);
    // Stops before the review prompt, so the user is not asked to edit notes for a post that
    // cannot be made.
    if (!readable)
        return false;
    if (setup.value(QStringLiteral("review")).toBool())
        notes = ZRNotesReviewPrompt::reviewComments(notes);

    // The entry travels in the query, after the login; the request is given no body.
    ZRURLQuery entry;
    entry.addQueryItem(QStringLiteral("project_id"),
                       setup.value(QStringLiteral("project")).toString());
    entry.addQueryItem(QStringLiteral("task_id"), setup.value(QStringLiteral("task")).toString());
    entry.addQueryItem(QStringLiteral("minutes"), _host.currentTimeString());
    entry.addQueryItem(QStringLiteral("notes"), notes);
    ZRHTTPRequest post =
        request(urlForAccount(setup.value(QStringLiteral("address")).toString(),
                              QStringLiteral("/api/log_time"), email, password, entry),
                password);
    post.setHTTPMethod(QStringLiteral("POST"));
    return _host.sendSynchronousRequest(post).succeeded();
}
