#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class QVKashFlowService;
class ZRIdPopUpButton;

// Adds a project's time as one line, priced at an hourly rate with VAT, to an existing
// invoice of a KashFlow customer. Its post name, and the "type" of every setup it writes,
// is "KashFlow"; the setup holds "title", "review", "rate", "VATRate", "user",
// "customer" and "invoice", and the password lives in the keychain. With "review" on,
// the line's description can be edited before each post.
class QVKashFlowPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "KashFlow.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

    // The whole number a rate field stands for: "45.7" is 45, text that is no number 0.
    static int wholeNumber(const QString& text);

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    QVKashFlowService service();
    // The invoices of the chosen customer; with none chosen, a beep and no change.
    void refreshInvoices();

    QPointer<QLineEdit> _usernameField;
    QPointer<QLineEdit> _passwordField;
    QPointer<ZRIdPopUpButton> _customerPopUp;
    QPointer<ZRIdPopUpButton> _invoicePopUp;
};
