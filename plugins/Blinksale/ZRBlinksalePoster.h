#pragma once

#include "ZRPosterBase.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class ZRBlinksaleService;
class ZRIdPopUpButton;

// Posts a project's time to a Blinksale account as a new line on a chosen invoice: the
// hours, a note and an hourly price. Its post name, and the "type" of every setup it
// writes, is "Blinksale"; the setup holds "title", "address" (the account name), "user",
// "project" (the invoice id), "pricehour" and "review", and the password lives in the
// keychain. With "review" on, the note can be edited before each post.
class ZRBlinksalePoster : public ZRPosterBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Blinksale.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;
    bool postWithDictionary(const QVariantMap& setup) override;

    // The number a price field stands for: its leading decimal number, else 0.
    static float priceValue(const QString& text);

public slots:
    void refreshProjects();

protected:
    QWidget* createSetupView() override;

private:
    ZRBlinksaleService service();

    QPointer<QLineEdit> _postTitleField;
    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _postUsernameField;
    QPointer<QLineEdit> _postPasswordField;
    QPointer<QLineEdit> _pricePerHour;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
    QPointer<QCheckBox> _reviewBeforePosting;
};
