#include "QVInvoiceMachineService.h"

#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRServiceEndpoint.h"
#include "ZRWebForm.h"

QVInvoiceMachineService::QVInvoiceMachineService(ZRPostingHost& host, const QString& logPrefix)
    : _host(host), _logPrefix(logPrefix)
{
}

QString QVInvoiceMachineService::urlForAccount(const QString& account, const QString& path) const
{
    const QString domain =
        ZRServiceEndpoint::serviceDomain(_host, QStringLiteral("Invoice Machine"), defaultDomain());
    return ZRServiceEndpoint::accountURL(account, domain, path);
}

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
    const float hours = float(double(seconds) / 3600.0);
    return QString::asprintf("%0.2f", double(hours));
}

ZRWebForm QVInvoiceMachineService::itemForm(const QString& token, const QString& description,
                                            const QString& quantity, const QString& price)
{
    ZRWebForm form;
    form.addSecretField(QStringLiteral("api_token"), token);
    form.addField(QStringLiteral("description"), description);
    form.addField(QStringLiteral("qty"), quantity);
    form.addField(QStringLiteral("kind"), QStringLiteral("hour"));
    form.addField(QStringLiteral("price"), price);
    return form;
}

bool QVInvoiceMachineService::postWithSetup(const QVariantMap& setup)
{
    const QString description = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());
    const QString quantity = quantityFromSeconds(_host.currentTime());
    bool readable = true;
    const QString token = tokenForSetup(setup, &readable);
    if (!readable)
        return false;
    const ZRWebForm form =
        itemForm(token, description, quantity, setup.value(QStringLiteral("price")).toString());

    const QString url = urlForAccount(setup.value(QStringLiteral("address")).toString(),
                                      QStringLiteral("/api/item.new"));
    _host.log("%@Posting with URL %@", _logPrefix, url);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(form.postRequest(url));
    if (reply.data && reply.succeeded()) {
        _host.log("%@%@", _logPrefix, QString::fromUtf8(*reply.data));
        return true;
    }
    _host.log("%@Posting failed with status code %i", _logPrefix, reply.statusCode());
    return false;
}
