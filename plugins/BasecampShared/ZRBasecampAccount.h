#pragma once

#include "ZRAccountService.h"
#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class ZRPostingHost;
class ZRPosterBase;

// One Basecamp account as the three Basecamp plug-ins reach it. Every request goes to
// the account's host under the Basecamp service domain (the setting
// "BasecampServiceDomain", which each of the three declares in its metadata) with Basic
// authentication: the API key as the user name and the placeholder password (the
// declared setting "BasecampPlaceholderPassword"), the same for every account. The key
// lives in one keychain item per account, "QVVLBasecamp" + account, shared by the three.
class ZRBasecampAccount : public ZRAccountService
{
public:
    ZRBasecampAccount(ZRPostingHost& host, const QString& logPrefix, const QString& domain,
                      const QString& placeholderPassword);
    // The account as one of the Basecamp plug-ins reaches it, with its declared settings.
    static ZRBasecampAccount ofPoster(const ZRPosterBase& poster, const QString& logPrefix);

    QString placeholderPassword() const { return _placeholderPassword; }

    // The account's URLs (urlForAccount) are always https: the API key opens the whole
    // account, so it never travels in clear text, whatever a setup's "DontUseSSL" says
    // (plain http only reaches a server on this computer, such as a test double).

    // An id from the service as one segment of a path: percent-encoded, so that no id
    // can lead a request elsewhere.
    static QString pathSegment(const QString& identifier);

    static ZRKeychainItem keychainItem(const QString& account);
    // The key of a setup's account: the keychain's, else the one an older setup still
    // carries under legacyKey. *readable is false when the keychain could not be used
    // (the user has been told).
    QString apiKeyForSetup(const QVariantMap& setup, const QString& legacyKey,
                           bool* readable = nullptr) const;

    // The account's projects, in the service's order; on failure the user is told and
    // the list is empty.
    QList<ZRListEntry> projectsForAccount(const QString& apiKey, const QString& password,
                                          const QString& account) const;

    // GET of an account's path with the XML headers: the body whatever the status, none
    // when the transfer failed.
    std::optional<QByteArray> dataFromPath(const QString& account, const QString& path,
                                           const QString& apiKey) const;
    // POST of an XML document: true for a status from 200 to 299.
    bool postToPath(const QByteArray& document, const QString& account, const QString& path,
                    const QString& apiKey) const;
    // The user's own person id, the first "person/id" of "/me.xml"; none when the
    // document could not be fetched or holds none, or an empty one.
    std::optional<QString> personID(const QString& account, const QString& apiKey) const;

private:
    QString _placeholderPassword;
};
