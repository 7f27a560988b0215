#include "ZRBasecampAccount.h"

#include "ZRHTTPAddress.h"
#include "ZRLocalNamePath.h"
#include "ZRPostingHost.h"
#include "ZRServiceEndpoint.h"
#include "ZRServiceList.h"
#include "ZRXMLDocument.h"

#include <QUrl>

ZRBasecampAccount::ZRBasecampAccount(ZRPostingHost& host, const QString& logPrefix)
    : _host(host), _logPrefix(logPrefix)
{
}

QString ZRBasecampAccount::placeholderPassword() const
{
    const QString stored = _host.setting(placeholderPasswordKey()).toString();
    return stored.isEmpty() ? defaultPlaceholderPassword() : stored;
}

QString ZRBasecampAccount::urlForAccount(const QString& account, const QString& path) const
{
    const QString domain =
        ZRServiceEndpoint::serviceDomain(_host, QStringLiteral("Basecamp"), defaultDomain());
    return ZRHTTPAddress::accountURL(account, domain, path);
}

QString ZRBasecampAccount::pathSegment(const QString& identifier)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(identifier));
}

ZRKeychainItem ZRBasecampAccount::keychainItem(const QString& account)
{
    return ZRKeychainItem::named({QStringLiteral("Basecamp"), account}, account);
}

QString ZRBasecampAccount::apiKeyForSetup(const QVariantMap& setup, const QString& legacyKey,
                                          bool* readable) const
{
    const QString account = setup.value(QStringLiteral("address")).toString();
    return keychainItem(account).readWithLegacyFallback(_host, setup, legacyKey, readable);
}

bool ZRBasecampAccount::storeAPIKey(const QString& account, const QString& apiKey) const
{
    return keychainItem(account).store(_host, apiKey);
}

QList<ZRListEntry> ZRBasecampAccount::projectsForAccount(const QString& apiKey,
                                                         const QString& password,
                                                         const QString& account) const
{
    ZRHTTPRequest request(urlForAccount(account, QStringLiteral("/projects.xml")),
                          ZRHTTPRequest::CachePolicy::ReturnCacheDataElseLoad,
                          ZRPostingHost::StandardTimeout);
    request.addXMLAcceptToHeader();
    request.setUsernameAndPassword(apiKey, password);
    request.markSecret(apiKey);

    ZRServiceList::Failure failure;
    failure.test = ZRServiceList::Failure::Test::NoDataOrStatusOutside200Range;
    failure.logPrefix = _logPrefix;
    return ZRServiceList::fetch(
        _host, request, ZRLocalNamePath::xpath(QStringLiteral("projects/project/id")),
        ZRLocalNamePath::xpath(QStringLiteral("projects/project/name")), failure);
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
    return _host.postData(QString::fromUtf8(document), urlForAccount(account, path), apiKey,
                          placeholderPassword());
}

std::optional<QString> ZRBasecampAccount::personID(const QString& account,
                                                   const QString& apiKey) const
{
    const std::optional<QByteArray> me = dataFromPath(account, QStringLiteral("/me.xml"), apiKey);
    if (!me)
        return std::nullopt;
    const QStringList ids = ZRXMLDocument::documentWithData(*me).stringValuesForXPath(
        ZRLocalNamePath::xpath(QStringLiteral("person/id")));
    // An empty id (a truncated answer read leniently) names nobody either.
    if (ids.isEmpty() || ids.first().trimmed().isEmpty())
        return std::nullopt;
    return ids.first();
}
