#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class ZRBlinksaleService;

// Posts a project's time to a Blinksale account as a new line on a chosen invoice: the
// hours, a note and an hourly price. Its post name, and the "type" of every setup it
// writes, is "Blinksale"; the setup holds "title", "address" (the account name), "user",
// "project" (the invoice id), "pricehour" and "review", and the password lives in the
// keychain. With "review" on, the note can be edited before each post.
class ZRBlinksalePoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Blinksale.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

    // The number a price field stands for: its leading decimal number, else 0.
    static float priceValue(const QString& text);

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    ZRBlinksaleService service();

    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _postUsernameField;
    QPointer<QLineEdit> _postPasswordField;
};
