/*
 * Turns setups and form values into requests to a Mite account: two list loads and one POST that
 * creates a time entry. Both list methods prepare a request, one path for ids, one for names and a
 * failure description, and leave sending and reading to ZRServiceList::fetch. A post reads the API
 * key first, then builds the note and the XML body, and reports whether the request succeeded. No
 * result is stored in the object, so each call depends on its arguments and the host.
 */
#include "QVMiteService.h"
#include "ZRXMLDocument.h"

#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRServiceList.h"
#include "ZRURLQuery.h"
#include "ZRXMLElement.h"

namespace {
const QString ApiKeyHeader = QStringLiteral("X-MiteApiKey");

} // namespace

// The account is both part of the item's name and its keychain account, so each Mite account has
// its own key. Changing the name parts would leave keys stored under the old name unfound.
ZRKeychainItem QVMiteService::keychainItem(const QString& account)
{
    return ZRKeychainItem::named({QStringLiteral("Mite"), account}, account);
}

// The setup's "address" picks the keychain item. A caller that has to tell an unusable keychain
// from a missing key must pass readable; with the default null pointer it gets only the returned
// text.
QString QVMiteService::apiKeyForSetup(const QVariantMap& setup, bool* readable) const
{
    return keychainItem(setup.value(QStringLiteral("address")).toString())
        .readWithLegacyFallback(_host, setup, QStringLiteral("APIKey"), readable);
}

QList<ZRListEntry> QVMiteService::projectsForAccountWithAPIKey(const QString& apiKey,
                                                               const QString& account)
{
    const QString listURL = urlForAccount(account, QStringLiteral("/projects.xml"));
    ZRURLQuery query;
    query.addQueryItem(QStringLiteral("api_key"), apiKey);
    // An empty list URL is passed on as it is. Appending the query would turn it into
    // "?api_key=...", which no longer tests as empty.
    ZRHTTPRequest request(listURL.isEmpty() ? listURL : listURL + u'?' + query.toString(),
                          ZRHTTPRequest::CachePolicy::ReturnCacheDataElseLoad,
                          ZRPostingHost::StandardTimeout);
    request.markSecret(apiKey);
    // The URL without its query: the key never reaches the log.
    _host.log("Mite: Asking for projects at URL: %@", listURL);

    ZRServiceList::Failure failure;
    // An answer without a body counts as a failure, as does a status such as 404. The alert is
    // left at the default that Failure brings.
    failure.test = ZRServiceList::Failure::Test::NoDataOrStatusOutside200Range;
    failure.logPrefix = _logPrefix;
    return ZRServiceList::fetch(
        _host, request, ZRXMLDocument::localNamePath(QStringLiteral("projects/project/id")),
        ZRXMLDocument::localNamePath(QStringLiteral("projects/project/name")), failure);
}

QList<ZRListEntry> QVMiteService::servicesForAccountWithAPIKey(const QString& apiKey,
                                                               const QString& account)
{
    ZRHTTPRequest request(urlForAccount(account, QStringLiteral("/services.xml")),
                          ZRHTTPRequest::CachePolicy::ReturnCacheDataElseLoad,
                          ZRPostingHost::StandardTimeout);
    // The key goes into a header here, so the URL has no query and can be passed on directly even
    // when it is empty.
    request.addXMLAcceptToHeader();
    request.setValueForHTTPHeaderField(apiKey, ApiKeyHeader);
    request.markSecret(apiKey);

    ZRServiceList::Failure failure;
    failure.test = ZRServiceList::Failure::Test::NoDataOrStatusOutside200Range;
    failure.logPrefix = _logPrefix;
    // Only the message is replaced; the alert's other texts stay as Failure sets them.
    failure.alert.messageText = QStringLiteral("Could not update the service list.");
    return ZRServiceList::fetch(
        _host, request, ZRXMLDocument::localNamePath(QStringLiteral("services/service/id")),
        ZRXMLDocument::localNamePath(QStringLiteral("services/service/name")), failure);
}

QByteArray QVMiteService::timeEntryDocument(std::uint64_t seconds, const QString& note,
                                            const QString& serviceID, const QString& projectID)
{
    // Integer division drops the rest: 3599 seconds give 59 minutes, and anything below 60 gives
    // 0. Both values go into a single arg call, so a note that contains "%1" is kept as text; with
    // chained calls it would be taken for a placeholder.
    QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><time-entry>"
                                      "<minutes>%1</minutes><note>%2</note>")
                           .arg(QString::number(seconds / 60), ZRXMLElement::escapedText(note));
    if (!serviceID.isEmpty())
        document +=
            QStringLiteral("<service-id>%1</service-id>").arg(ZRXMLElement::escapedText(serviceID));
    if (!projectID.isEmpty())
        document +=
            QStringLiteral("<project-id>%1</project-id>").arg(ZRXMLElement::escapedText(projectID));
    document += QStringLiteral("</time-entry>");
    // The bytes have to be UTF-8, because the XML declaration above says so.
    return document.toUtf8();
}

bool QVMiteService::postWithSetup(const QVariantMap& setup)
{
    bool readable = true;
    const QString apiKey = apiKeyForSetup(setup, &readable);
    // An unusable keychain ends the post before any request is sent. An empty key that was
    // readable does not stop it.
    if (!readable)
        return false;
    const QString note = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());

    // The local cache is bypassed because a post has to reach the service, whereas the two lists
    // accept a cached answer.
    ZRHTTPRequest request(urlForAccount(setup.value(QStringLiteral("address")).toString(),
                                        QStringLiteral("/time_entries.xml")),
                          ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          ZRPostingHost::StandardTimeout);
    request.setHTTPMethod(QStringLiteral("POST"));
    request.addXMLAcceptToHeader();
    request.addXMLContentToHeader();
    request.setValueForHTTPHeaderField(apiKey, ApiKeyHeader);
    request.markSecret(apiKey);
    // A setup without "service" or "project" gives empty strings here, which timeEntryDocument
    // leaves out.
    request.setHTTPBody(timeEntryDocument(_host.currentTime(), note,
                                          setup.value(QStringLiteral("service")).toString(),
                                          setup.value(QStringLiteral("project")).toString()));
    return _host.sendSynchronousRequest(request).succeeded();
}
