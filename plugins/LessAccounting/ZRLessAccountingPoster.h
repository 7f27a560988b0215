#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class ZRLessAccountingService;

// Posts a project's time to a LessAccounting account as a new line (description, hours
// and unit price) on a chosen invoice. Its post name, and the "type" of every setup it
// writes, is "LessAccounting"; the setup holds "title", "address" (the account name),
// "project" (the invoice id) and "pricehour" (a number), and the API key lives in the
// keychain.
class ZRLessAccountingPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "LessAccounting.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    ZRLessAccountingService service();
    // The price field's number; 0 for text that is none.
    static float price(const QString& text);

    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _postAPIKey;
};
