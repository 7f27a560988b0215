/*
 * Talks to an ActiveCollab installation over HTTP: it lists projects for a setup form and posts
 * one time record. Requests go to a single api.php script, with the wanted resource in the
 * path_info query item and the token beside it. Posting takes two requests in a fixed order, since
 * the form must name the token owner's user id, which is looked up first. Both go through the host
 * and block until answered.
 */
#include "ZRActiveCollabService.h"

#include "ZRHTTPAddress.h"
#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRURLQuery.h"
#include "ZRXMLDocument.h"

namespace {
QString withoutQuery(const QString& url)
{
    // Without a '?', indexOf gives -1 and left(-1) returns the whole string, so a URL with no
    // query comes through unchanged.
    return url.left(url.indexOf(u'?'));
}
} // namespace

ZRActiveCollabService::ZRActiveCollabService(ZRPostingHost& host, const QString& logPrefix,
                                             const QString& hostedDomain)
    : _host(host), _logPrefix(logPrefix), _hostedDomain(hostedDomain)
{
}

// The leading dot lets apiURL join account and domain by plain concatenation: "acme" and a hosted
// domain "example.com" make "acme.example.com".
QString ZRActiveCollabService::defaultDomain() const
{
    return u'.' + _hostedDomain;
}

QString ZRActiveCollabService::apiURL(const QString& account, const QString& domain,
                                      const QString& pathInfo, const QString& token)
{
    ZRURLQuery query;
    query.addQueryItem(QStringLiteral("path_info"), pathInfo);
    query.addQueryItem(QStringLiteral("token"), token);
    // With an empty domain the account text must be the whole host name. An empty script URL is
    // returned as it is, so the token isn't appended to nothing.
    const QString script = ZRHTTPAddress::hostURL(account + domain, QStringLiteral("/api.php"));
    return script.isEmpty() ? script : script + u'?' + query.toString();
}

ZRKeychainItem ZRActiveCollabService::keychainItem(const QString& account)
{
    // Keyed on the account text alone: setups that differ just in their domain share one token.
    return ZRKeychainItem::named({account}, account);
}

namespace {
// A plain GET of an XML document; none unless the answer came with a status from 200
// to 299.
ZRXMLDocument documentAtURL(ZRPostingHost& host, const QString& url, const QString& token)
{
    ZRHTTPRequest request(url);
    request.markSecret(token);
    const ZRHTTPReply reply = host.sendSynchronousRequest(request);
    if (!reply.hasData() || !reply.succeeded())
        return {};
    return ZRXMLDocument::documentWithData(*reply.data);
}
} // namespace

QList<ZRListEntry> ZRActiveCollabService::projectsForAccount(const QString& listURL,
                                                             const QString& token)
{
    return ZRListEntry::entriesFromXPaths(
        documentAtURL(_host, listURL, token),
        ZRXMLDocument::localNamePath(QStringLiteral("projects/project/id")),
        ZRXMLDocument::localNamePath(QStringLiteral("projects/project/name")));
}

QString ZRActiveCollabService::tokenOwnerUserID(const QString& account, const QString& domain,
                                                const QString& token)
{
    const ZRXMLDocument info =
        documentAtURL(_host, apiURL(account, domain, QStringLiteral("/info"), token), token);
    const QStringList users =
        info.stringValuesForXPath(ZRXMLDocument::localNamePath(QStringLiteral("info/logged_user")));
    if (users.isEmpty())
        return {};
    // A URL of the user, its slashes possibly percent-encoded; the id is its last segment.
    QString user = users.first().trimmed();
    // Decoded before the search for the last slash: "people%2F3%2Fusers%2F7" gives "7". With no
    // slash, lastIndexOf is -1 and mid(0) keeps the whole text; a trailing slash gives an empty
    // id, which stops the post.
    user.replace(QStringLiteral("%2F"), QStringLiteral("/"), Qt::CaseInsensitive);
    return user.mid(user.lastIndexOf(u'/') + 1);
}

ZRURLQuery ZRActiveCollabService::timeRecordForm(const QString& userID, std::uint64_t seconds,
                                                 const QDate& day, const QString& body,
                                                 int billableStatus)
{
    return {
        {QStringLiteral("submitted"), QStringLiteral("submitted")},
        {QStringLiteral("time[user_id]"), userID},
        {QStringLiteral("time[value]"), ZRPostFormat::hoursFromSeconds(seconds)},
        {QStringLiteral("time[record_date]"),
         ZRPostFormat::dateWithCalendarFormat(day, QStringLiteral("%Y-%m-%d"))},
        {QStringLiteral("time[body]"), body},
        {QStringLiteral("time[billable_status]"), QString::number(billableStatus)},
    };
}

bool ZRActiveCollabService::postWithSetup(const QVariantMap& setup)
{
    const std::uint64_t seconds = _host.currentTime();
    const QString body = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());
    const QString account = setup.value(QStringLiteral("address")).toString();
    // An unreadable keychain item ends the post before any request is sent.
    bool readable = true;
    const QString token = keychainItem(account).read(_host, &readable);
    if (!readable)
        return false;
    // Tests for the key, not for an empty value: a missing domain means the hosted service, while
    // an empty one means the user's own installation.
    const QString domain = setup.contains(QStringLiteral("domain"))
                               ? setup.value(QStringLiteral("domain")).toString()
                               : defaultDomain();

    const QString userID = tokenOwnerUserID(account, domain, token);
    if (userID.isEmpty())
        return false;
    _host.log("%@ActiveCollab user ID: %@", _logPrefix, userID);

    const QString url = apiURL(account, domain,
                               QStringLiteral("/projects/%1/time/add")
                                   .arg(setup.value(QStringLiteral("project")).toString()),
                               token);
    // The URL without its query: the token never reaches the log.
    _host.log("%@ActiveCollab URL %@", _logPrefix, withoutQuery(url));
    // The record is dated with the local day of posting. A setup without "billing" gives 0, the
    // first status in the form's list.
    const ZRURLQuery form = timeRecordForm(userID, seconds, QDate::currentDate(), body,
                                           setup.value(QStringLiteral("billing")).toInt());
    _host.log("%@ActiveCollab data string: %@", _logPrefix, form.toString());
    ZRHTTPRequest request(url, ZRHTTPRequest::CachePolicy::ReturnCacheDataElseLoad, 15.0);
    request.setHTTPMethod(QStringLiteral("POST"));
    request.setWebFormBody(form);
    request.markSecret(token);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    // Judged by the reply's success alone; the answer's body isn't examined.
    return reply.succeeded();
}
