/*
 * Builds the host's keychain and HTTP helpers on the virtual calls an implementation supplies. The
 * keychain helpers look the item up first and decide by the status of that lookup. postData() and
 * dataFromURL() share one form of request, send it synchronously and log the outcome with the URL
 * redacted. They judge the reply differently: a post must have succeeded, while a GET only has to
 * be without error.
 */
#include "ZRPostingHost.h"

#include "ZRLogRedaction.h"

bool ZRPostingHost::addPasswordToKeychain(const QString& account, const QString& password,
                                          const QString& itemName, QString* error)
{
    const velmora::Keychain::Lookup stored = findKeychainItem(itemName, account);
    // An equal password is already in place, so nothing is written. The status is tested too,
    // because the password means something only when the lookup found an item.
    if (stored.status == velmora::Keychain::Status::Ok && stored.password == password)
        return true;
    // With an unreadable keychain no write is tried, and the reason for the failed lookup is
    // passed on. A missing item or a different password goes on to the store call.
    if (stored.status == velmora::Keychain::Status::Unavailable) {
        if (error)
            *error = stored.error;
        return false;
    }
    return storeKeychainItem(itemName, account, password, error) == velmora::Keychain::Status::Ok;
}

std::optional<QString> ZRPostingHost::keychainPasswordForItemNamed(const QString& itemName,
                                                                   const QString& account)
{
    const velmora::Keychain::Lookup found = findKeychainItem(itemName, account);
    if (found.status != velmora::Keychain::Status::Ok)
        return std::nullopt;
    return found.password;
}

namespace {
ZRHTTPRequest xmlRequest(const QString& method, const QString& urlText, const QString& user,
                         const QString& password)
{
    ZRHTTPRequest request(urlText, ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          ZRPostingHost::StandardTimeout);
    request.setHTTPMethod(method);
    request.addXMLAcceptToHeader();
    request.addXMLContentToHeader();
    request.setUsernameAndPassword(user, password);
    return request;
}
} // namespace

bool ZRPostingHost::postData(const QString& body, const QString& urlText, const QString& user,
                             const QString& password)
{
    ZRHTTPRequest request = xmlRequest(QStringLiteral("POST"), urlText, user, password);
    request.setHTTPBody(body.toUtf8());
    const ZRHTTPReply reply = sendSynchronousRequest(request);
    // An absent body stays an invalid value, distinct from an empty body, which becomes an empty
    // text.
    const QVariant received = reply.data ? QVariant(QString::fromUtf8(*reply.data)) : QVariant();
    // Logged before the result is judged, so a failed post leaves its status and answer in the log
    // too.
    log("Posted to URL %@, status code %i, received %@", ZRLogRedaction::redactedURL(urlText),
        reply.statusCode(), received);
    return reply.succeeded();
}

std::optional<QByteArray> ZRPostingHost::dataFromURL(const QString& urlText, const QString& user,
                                                     const QString& password)
{
    const ZRHTTPReply reply =
        sendSynchronousRequest(xmlRequest(QStringLiteral("GET"), urlText, user, password));
    log("Got data from URL %@, status code %i", ZRLogRedaction::redactedURL(urlText),
        reply.statusCode());
    // The status is not looked at, so the body of an error page reaches the caller as data.
    // Without an error the data may still be none.
    if (reply.hasError())
        return std::nullopt;
    return reply.data;
}
