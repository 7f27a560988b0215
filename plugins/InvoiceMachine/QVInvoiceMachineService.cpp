/*
 * Turns a setup and the host's current time into one web form post. The description, quantity and
 * token are all ready before the request is built, and a keychain that cannot be read ends the
 * post before anything is sent.
 */
#include "QVInvoiceMachineService.h"

#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRURLQuery.h"

ZRKeychainItem QVInvoiceMachineService::keychainItem(const QString& account)
{
    return ZRKeychainItem::named({QStringLiteral("InvoiceMachine"), account}, account);
}

QString QVInvoiceMachineService::tokenForSetup(const QVariantMap& setup, bool* readable) const
{
    return keychainItem(setup.value(QStringLiteral("address")).toString())
        .readWithLegacyFallback(_host, setup, QStringLiteral("api"), readable);
}

QString QVInvoiceMachineService::quantityFromSeconds(std::uint64_t seconds)
{
    // The narrowing to float comes before the rounding and can decide the last digit: 18 seconds
    // are 0.005 hours, which as a float lies just under 0.005 and gives "0.00", while the double
    // would give "0.01".
    const float hours = float(double(seconds) / 3600.0);
    return QString::asprintf("%0.2f", double(hours));
}

ZRURLQuery QVInvoiceMachineService::itemForm(const QString& token, const QString& description,
                                             const QString& quantity, const QString& price)
{
    return {{QStringLiteral("api_token"), token},
            {QStringLiteral("description"), description},
            {QStringLiteral("qty"), quantity},
            {QStringLiteral("kind"), QStringLiteral("hour")},
            {QStringLiteral("price"), price}};
}

bool QVInvoiceMachineService::postWithSetup(const QVariantMap& setup)
{
    const QString description = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());
    const QString quantity = quantityFromSeconds(_host.currentTime());
    bool readable = true;
    const QString token = tokenForSetup(setup, &readable);
    // Only an unreadable keychain stops the post; a token that is empty but was read without
    // trouble is still sent.
    if (!readable)
        return false;
    const QString url = urlForAccount(setup.value(QStringLiteral("address")).toString(),
                                      QStringLiteral("/api/item.new"));
    _host.log("%@Posting with URL %@", _logPrefix, url);
    ZRHTTPRequest request(url);
    request.setHTTPMethod(QStringLiteral("POST"));
    request.setWebFormBody(
        itemForm(token, description, quantity, setup.value(QStringLiteral("price")).toString()));
    request.markSecret(token);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    // The data test guards the dereference in the log line, and a reply without data counts as
    // failed whatever its status.
    if (reply.data && reply.succeeded()) {
        _host.log("%@%@", _logPrefix, QString::fromUtf8(*reply.data));
        return true;
    }
    _host.log("%@Posting failed with status code %i", _logPrefix, reply.statusCode());
    return false;
}
