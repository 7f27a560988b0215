/*
 * Builds the requests to a Basecamp account and reads what comes back. The API key is not kept in
 * the object: a caller gets it from the keychain or a form field and passes it to each call.
 * Single documents and posts go through the host's plain transfer calls, while the project list
 * has a request of its own, with its own cache policy and failure reporting.
 */
#include "ZRBasecampAccount.h"

#include "ZRPosterBase.h"
#include "ZRPostingHost.h"
#include "ZRServiceList.h"
#include "ZRXMLDocument.h"

#include <QUrl>

ZRBasecampAccount::ZRBasecampAccount(ZRPostingHost& host, const QString& logPrefix,
                                     const QString& domain, const QString& placeholderPassword)
    : ZRAccountService(host, logPrefix, domain), _placeholderPassword(placeholderPassword)
{
}

ZRBasecampAccount ZRBasecampAccount::ofPoster(const ZRPosterBase& poster, const QString& logPrefix)
{
    return ZRBasecampAccount(poster.host(), logPrefix,
                             poster.declaredSetting(QStringLiteral("BasecampServiceDomain")),
                             poster.declaredSetting(QStringLiteral("BasecampPlaceholderPassword")));
}

QString ZRBasecampAccount::pathSegment(const QString& identifier)
{
    // Encoding leaves only ASCII characters, so reading the result as Latin-1 loses nothing. A
    // slash is encoded too: "12/3" becomes "12%2F3" and stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(identifier));
}

ZRKeychainItem ZRBasecampAccount::keychainItem(const QString& account)
{
    // The item's name is how stored keys are found again, so changing its parts would cut all
    // three plug-ins off from the keys saved so far.
    return ZRKeychainItem::named({QStringLiteral("Basecamp"), account}, account);
}

QString ZRBasecampAccount::apiKeyForSetup(const QVariantMap& setup, const QString& legacyKey,
                                          bool* readable) const
{
    // The account name in the setup picks the keychain item; the setup itself is passed along
    // because the older key may still be in it.
    const QString account = setup.value(QStringLiteral("address")).toString();
    return keychainItem(account).readWithLegacyFallback(_host, setup, legacyKey, readable);
}

QList<ZRListEntry> ZRBasecampAccount::projectsForAccount(const QString& apiKey,
                                                         const QString& password,
                                                         const QString& account) const
{
    // Asks for a cached answer before loading one, so the list can be older than the projects the
    // account has now.
    ZRHTTPRequest request(urlForAccount(account, QStringLiteral("/projects.xml")),
                          ZRHTTPRequest::CachePolicy::ReturnCacheDataElseLoad,
                          ZRPostingHost::StandardTimeout);
    request.addXMLAcceptToHeader();
    request.setUsernameAndPassword(apiKey, password);
    request.markSecret(apiKey);

    ZRServiceList::Failure failure;
    failure.test = ZRServiceList::Failure::Test::NoDataOrStatusOutside200Range;
    failure.logPrefix = _logPrefix;
    // Ids and names are found by two separate paths over the same answer, both matched by local
    // name so that a default namespace does not hide them.
    return ZRServiceList::fetch(
        _host, request, ZRXMLDocument::localNamePath(QStringLiteral("projects/project/id")),
        ZRXMLDocument::localNamePath(QStringLiteral("projects/project/name")), failure);
}

std::optional<QByteArray> ZRBasecampAccount::dataFromPath(const QString& account,
                                                          const QString& path,
                                                          const QString& apiKey) const
{
    return _host.dataFromURL(urlForAccount(account, path), apiKey, placeholderPassword());
}

bool ZRBasecampAccount::postToPath(const QByteArray& document, const QString& account,
                                   const QString& path, const QString& apiKey) const
{
    // The template writes its document as UTF-8, so it has to be decoded as UTF-8 here; any other
    // decoding would garble accented letters in a title or body.
    return _host.postData(QString::fromUtf8(document), urlForAccount(account, path), apiKey,
                          placeholderPassword());
}

std::optional<QString> ZRBasecampAccount::personID(const QString& account,
                                                   const QString& apiKey) const
{
    const std::optional<QByteArray> me = dataFromPath(account, QStringLiteral("/me.xml"), apiKey);
    if (!me)
        return std::nullopt;
    // The status is not looked at: an error page simply holds no person/id and ends as none below.
    const QStringList ids = ZRXMLDocument::documentWithData(*me).stringValuesForXPath(
        ZRXMLDocument::localNamePath(QStringLiteral("person/id")));
    // An empty id (a truncated answer read leniently) names nobody either.
    if (ids.isEmpty() || ids.first().trimmed().isEmpty())
        return std::nullopt;
    return ids.first();
}
