#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class QVInvoiceMachineService;

// Posts a project's time to an Invoice Machine account as a new item of the kind "hour":
// a description, the hours and the hourly price. Its post name, and the "type" of every
// setup it writes, is "Invoice Machine"; the setup holds "title", "address" (the account
// name) and "price", and the API token lives in the keychain.
class QVInvoiceMachinePoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "InvoiceMachine.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    QVInvoiceMachineService service();

    QPointer<QLineEdit> _addressField;
};
