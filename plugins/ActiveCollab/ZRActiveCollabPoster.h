#pragma once

#include "ZRPosterBase.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class ZRActiveCollabService;
class ZRIdPopUpButton;

// Posts a project's time to an ActiveCollab installation, hosted or the user's own, as
// one time record on a chosen project with a billing status. Its post name, and the
// "type" of every setup it writes, is "ActiveCollab"; the setup holds "title", "address"
// (the account text), "domain", "project" and "billing" (a number), and the API token
// lives in the keychain.
class ZRActiveCollabPoster : public ZRPosterBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "ActiveCollab.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;
    bool postWithDictionary(const QVariantMap& setup) override;

public slots:
    void refreshProjects();

protected:
    QWidget* createSetupView() override;

private:
    ZRActiveCollabService service();

    QPointer<QLineEdit> _postTitleField;
    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _domainField;
    QPointer<QLineEdit> _postTokenField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
    QPointer<QComboBox> _billingPopupButton;
};
