/*
 * Talks to the Unfuddle XML interface for the poster: it fetches projects, then the open tickets
 * of one project, and posts a time entry on one ticket. The ids the lists return come back through
 * the setup as "project" and "task" and form the path of the post. Ids are percent-encoded before
 * they enter a path, and both list requests are built by one helper that skips the local cache and
 * adds the login. Posting fixes the text and the seconds first, then reads the keychain, then runs
 * the review, and only then builds and sends the document.
 */
#include "ZRUnfuddleService.h"

#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRServiceList.h"
#include "ZRXMLDocument.h"
#include "ZRXMLElement.h"

#include <QUrl>

#include <cstdlib>

namespace {
// Encodes everything but ASCII letters, digits and "-._~", so an id stays one path segment: "a/b"
// becomes "a%2Fb" instead of adding a level. The result is plain ASCII, which makes the Latin-1
// conversion lossless.
QString pathSegment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString projectPath(const QString& projectID)
{
    return QStringLiteral("/api/v1/projects/") + pathSegment(projectID);
}

// Shared by both lists. Reloading past the local cache lets a project or ticket added a moment ago
// show up when the list is fetched again.
ZRHTTPRequest listRequest(const QString& url, const QString& login, const QString& password)
{
    ZRHTTPRequest request(url, ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          ZRPostingHost::StandardTimeout);
    request.setUsernameAndPassword(login, password);
    return request;
}
} // namespace

// For login "ann" and account "acme" the pieces join to "ann@acme." followed by the service
// domain. The name is the lookup key for a stored password, so a change to any piece, the domain
// setting included, points to a different item.
ZRKeychainItem ZRUnfuddleService::keychainItem(const QString& login, const QString& account) const
{
    return ZRKeychainItem::named(
        {login, QStringLiteral("@"), account, QStringLiteral("."), serviceDomain()}, login);
}

QList<ZRListEntry> ZRUnfuddleService::projectsForAccount(const QString& login,
                                                         const QString& password,
                                                         const QString& account)
{
    _host.log("%@getting projects for %@ at %@", _logPrefix, login, account);
    ZRHTTPRequest request = listRequest(
        urlForAccount(account, QStringLiteral("/api/v1/projects.xml")), login, password);
    request.addXMLAcceptToHeader();
    _host.log("%@Loading from URL %@", _logPrefix, request.url());

    ZRServiceList::Failure failure;
    // The same failure test as for the tickets below; here the check is left to fetch(), there it
    // is made by hand because the tickets are picked apart one by one.
    failure.test = ZRServiceList::Failure::Test::NoDataOrStatusOutside200Range;
    failure.logPrefix = _logPrefix;
    return ZRServiceList::fetch(
        _host, request, ZRXMLDocument::localNamePath(QStringLiteral("projects/project/id")),
        ZRXMLDocument::localNamePath(QStringLiteral("projects/project/short-name")), failure);
}

QList<ZRListEntry> ZRUnfuddleService::tasksForAccount(const QString& login, const QString& password,
                                                      const QString& account,
                                                      const QString& projectID)
{
    // An empty id would give the path "/api/v1/projects//tickets.xml", so the method ends before
    // it logs or sends anything.
    if (projectID.isEmpty())
        return {};
    _host.log("%@getting tasks for %@ at %@", _logPrefix, login, account);
    ZRHTTPRequest request =
        listRequest(urlForAccount(account, projectPath(projectID) + QStringLiteral("/tickets.xml")),
                    login, password);
    request.setValueForHTTPHeaderField(QStringLiteral("application/xml"), QStringLiteral("accept"));

    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    const auto failed = ZRServiceList::Failure::Test::NoDataOrStatusOutside200Range;
    // A failure is logged and shown to the user, yet the caller gets the same empty list as for a
    // project without open tickets.
    if (ZRServiceList::hasFailed(reply, failed)) {
        _host.log("%@%@ %i", _logPrefix, reply.error, reply.statusCode());
        _host.runAlert(ZRServiceList::projectListAlert());
        return {};
    }
    // Each ticket's own id, summary and status, so that a ticket missing one cannot shift
    // the others.
    QList<ZRListEntry> tickets;
    // The dereference relies on hasFailed() having turned away a reply without data, so this must
    // stay below that check.
    const ZRXMLDocument document = ZRXMLDocument::documentWithData(*reply.data);
    for (const ZRXMLNode& ticket :
         document.nodesForXPath(ZRXMLDocument::localNamePath(QStringLiteral("tickets/ticket")))) {
        const QList<ZRXMLNode> id =
            ticket.nodesForXPath(ZRXMLDocument::localNamePath(QStringLiteral("id")));
        const QList<ZRXMLNode> summary =
            ticket.nodesForXPath(ZRXMLDocument::localNamePath(QStringLiteral("summary")));
        const QList<ZRXMLNode> status =
            ticket.nodesForXPath(ZRXMLDocument::localNamePath(QStringLiteral("status")));
        // Without an id there is nothing to post to, and without a summary nothing to show in the
        // list.
        if (id.isEmpty() || summary.isEmpty())
            continue;
        // A ticket without a status counts as open, because the empty text matches neither word.
        // The comparison is exact and case-sensitive, so a state spelled "Closed" would stay in
        // the list.
        const QString state = status.isEmpty() ? QString() : status.first().stringValue();
        if (state == QLatin1String("resolved") || state == QLatin1String("closed"))
            continue;
        tickets.append({id.first().stringValue(), summary.first().stringValue()});
    }
    return tickets;
}

QString ZRUnfuddleService::dateText(const QDateTime& localTime)
{
    // The offset in minutes, negative west of Greenwich. An offset of 3600 seconds gives 60 and "
    // +0100"; -12600 seconds give -210 and " -0330". The sign is written on its own and the digits
    // come from the absolute value, since for -30 minutes the hour part is 0 and would lose the
    // minus.
    const int offset = localTime.offsetFromUtc() / 60;
    return localTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QString::asprintf(" %c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                             std::abs(offset) % 60);
}

// Builds the body from its arguments alone and reads neither clock nor host, so equal arguments
// give an equal document. The description is the one child without a type attribute.
QByteArray ZRUnfuddleService::timeEntryDocument(const QDateTime& localTime,
                                                const QString& description, std::uint64_t seconds,
                                                const QString& ticketID)
{
    // Makes a child element whose "type" attribute tells the service how to read the text, as in a
    // "ticket-id" of type "integer".
    auto typed = [](const QString& name, const QString& type, const QString& text) {
        ZRXMLElement element = ZRXMLElement::elementWithName(name, text);
        element.setAttributesAsDictionary({{QStringLiteral("type"), type}});
        return element;
    };
    return ZRXMLElement::elementWithName(
               QStringLiteral("time-entry"),
               {
                   typed(QStringLiteral("date"), QStringLiteral("date"), dateText(localTime)),
                   ZRXMLElement::elementWithName(QStringLiteral("description"), description),
                   typed(QStringLiteral("hours"), QStringLiteral("float"),
                         ZRPostFormat::hoursFromSeconds(seconds)),
                   typed(QStringLiteral("ticket-id"), QStringLiteral("integer"), ticketID),
               })
        .XMLData();
}

// Text and seconds are both taken before the keychain and the review, so the time a user spends in
// either doesn't change the hours posted. The entry's date, by contrast, is read when the document
// is built, after the review.
bool ZRUnfuddleService::postWithSetup(const QVariantMap& setup,
                                      const std::function<QString(const QString&)>& review)
{
    QString description = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());
    const std::uint64_t seconds = _host.currentTime();
    const QString user = setup.value(QStringLiteral("user")).toString();
    const QString account = setup.value(QStringLiteral("address")).toString();
    // Starts true and is cleared by read() when the password can't be had; the post is then given
    // up before any prompt or request.
    bool readable = true;
    const QString password = keychainItem(user, account).read(_host, &readable);
    if (!readable)
        return false;
    // Needs both the setup's flag and a callable function, since calling an empty std::function
    // throws. Whatever the review returns replaces the description unchecked, even an empty text.
    if (setup.value(QStringLiteral("review")).toBool() && review)
        description = review(description);

    const QString ticketID = setup.value(QStringLiteral("task")).toString();
    const QByteArray body =
        timeEntryDocument(QDateTime::currentDateTime(), description, seconds, ticketID);
    // The logged body holds the date, description, hours and ticket id; login and password travel
    // outside it.
    _host.log("%@Posting with XML string: %@", _logPrefix, QString::fromUtf8(body));
    // Project 7 and ticket 42 give "/api/v1/projects/7/tickets/42/time_entries" on the account's
    // host. The ticket id thus goes out twice, encoded here and as plain text in the document.
    const QString url =
        urlForAccount(account, projectPath(setup.value(QStringLiteral("project")).toString()) +
                                   QStringLiteral("/tickets/") + pathSegment(ticketID) +
                                   QStringLiteral("/time_entries"));
    return _host.postData(QString::fromUtf8(body), url, user, password);
}
