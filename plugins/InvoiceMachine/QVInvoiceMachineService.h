#pragma once

#include "ZRAccountService.h"
#include "ZRKeychainItem.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>

class ZRPostingHost;
class ZRURLQuery;

// Invoice Machine's side of the plug-in: its host names, its keychain item and its item
// form. The post is a web form that carries the API token inside; it goes to the
// account's host under the Invoice Machine service domain (the setting
// "InvoiceMachineServiceDomain", invoicemachine.com by default).
class QVInvoiceMachineService : public ZRAccountService
{
public:
    using ZRAccountService::ZRAccountService;

    // "QVVLInvoiceMachine" + account, with the account as keychain account.
    static ZRKeychainItem keychainItem(const QString& account);
    // The token from the keychain, or from an older setup that still carries it under
    // "api"; *readable is false when the keychain could not be used.
    QString tokenForSetup(const QVariantMap& setup, bool* readable = nullptr) const;

    // Hours with two digits after the point, computed in single precision: 5400 seconds
    // give "1.50".
    static QString quantityFromSeconds(std::uint64_t seconds);
    // The new item of the kind "hour"; the price goes as typed.
    static ZRURLQuery itemForm(const QString& token, const QString& description,
                               const QString& quantity, const QString& price);
    // Posts the clock's time as the setup describes; true when an answer came with a
    // status from 200 to 299.
    bool postWithSetup(const QVariantMap& setup);
};
