#pragma once

#include "ZRPosterBase.h"

#include <QPointer>

class QLineEdit;
class QVInvoiceMachineService;

// Posts a project's time to an Invoice Machine account as a new item of the kind "hour":
// a description, the hours and the hourly price. Its post name, and the "type" of every
// setup it writes, is "Invoice Machine"; the setup holds "title", "address" (the account
// name) and "price", and the API token lives in the keychain.
class QVInvoiceMachinePoster : public ZRPosterBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "InvoiceMachine.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    QWidget* createSetupView() override;

private:
    QVInvoiceMachineService service();

    QPointer<QLineEdit> _titleField;
    QPointer<QLineEdit> _addressField;
    QPointer<QLineEdit> _apiField;
    QPointer<QLineEdit> _priceField;
};
