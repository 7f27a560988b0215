/*
 * Builds account URLs by handing the account, the stored domain and the path to ZRHTTPAddress.
 */
#include "ZRAccountService.h"

#include "ZRHTTPAddress.h"
#include "ZRURLQuery.h"

ZRAccountService::ZRAccountService(ZRPostingHost& host, const QString& logPrefix,
                                   const QString& domain)
    : _host(host), _logPrefix(logPrefix), _domain(domain)
{
}

QString ZRAccountService::urlForAccount(const QString& account, const QString& path) const
{
    return ZRHTTPAddress::accountURL(account, _domain, path);
}

QString ZRAccountService::urlForAccount(const QString& account, const QString& path,
                                        const ZRURLQuery& query) const
{
    const QString url = urlForAccount(account, path);
    // The empty URL is passed on untouched; appending the query would make it "?..." and defeat a
    // caller's test for empty.
    return url.isEmpty() ? url : url + u'?' + query.toString();
}
