/*
 * Passes the requests of posting plug-ins on to the application's clock, log, keychain, network,
 * alerts, settings and property-list code. Along the way it conceals passwords and request secrets
 * from the log. It also keeps two pieces of state for the code that runs a post: a count of alerts
 * and the status of the last HTTP answer.
 */
#include "ZRApplicationPostingHost.h"

#include "PlatformServices.h"
#include "PlistConversion.h"
#include "QVLog.h"
#include "SettingsStore.h"
#include "ZRHeartbeat.h"
#include "ZRTimeTransformer.h"
#include "ZRURLConnection.h"

ZRApplicationPostingHost& ZRApplicationPostingHost::shared()
{
    static ZRApplicationPostingHost host;
    return host;
}

std::uint64_t ZRApplicationPostingHost::currentTime()
{
    return ZRHeartbeat::currentTime();
}

QString ZRApplicationPostingHost::currentTimeString()
{
    return ZRTimeTransformer::stringFromSeconds(ZRHeartbeat::currentTime());
}

bool ZRApplicationPostingHost::shouldLog()
{
    return QVShouldLog();
}

void ZRApplicationPostingHost::logv(const char* format, const QVariantList& arguments)
{
    QVLogv(format, arguments);
}

velmora::Keychain::Lookup ZRApplicationPostingHost::findKeychainItem(const QString& itemName,
                                                                     const QString& account)
{
    velmora::Keychain::Lookup found =
        velmora::PlatformServices::current().keychain().find(itemName, account);
    // Only a successful lookup has a password to conceal.
    if (found.status == velmora::Keychain::Status::Ok)
        QVLogConceal(found.password);
    return found;
}

velmora::Keychain::Status ZRApplicationPostingHost::storeKeychainItem(const QString& itemName,
                                                                      const QString& account,
                                                                      const QString& password,
                                                                      QString* error)
{
    // Concealed before the store is called, so that whatever is logged while storing is already
    // covered.
    QVLogConceal(password);
    return velmora::PlatformServices::current().keychain().store(itemName, account, password,
                                                                 error);
}

ZRHTTPReply ZRApplicationPostingHost::sendSynchronousRequest(const ZRHTTPRequest& request)
{
    // The log must know the secrets before the request goes out, since sending it may itself be
    // logged.
    for (const QString& secret : request.secrets())
        QVLogConceal(secret);
    ZRHTTPReply reply = ZRURLConnection::sendSynchronousRequest(request);
    // Each request overwrites the status, so after a post that sends several only the last
    // answer's remains.
    _lastAnswerStatus = reply.statusCode();
    return reply;
}

velmora::AlertAnswer ZRApplicationPostingHost::runAlert(const velmora::Alert& alert)
{
    // ZRPosting::postWithSetup compares this count before and after a post to learn whether the
    // plug-in showed an alert.
    ++_alertsShown;
    return velmora::PlatformServices::current().alerts().run(alert);
}

QVariant ZRApplicationPostingHost::setting(const QString& key)
{
    return velmora::SettingsStore::defaults().value(key);
}

std::optional<QVariant> ZRApplicationPostingHost::propertyListValue(const QByteArray& bytes,
                                                                    QString* error)
{
    return velmora::PlistConversion::variantFromBytes(bytes, error);
}

QByteArray ZRApplicationPostingHost::XMLPropertyList(const QVariant& value, QString* error)
{
    return velmora::PlistConversion::toXml(value, error);
}
