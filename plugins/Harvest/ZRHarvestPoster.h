#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class ZRHarvestService;

// Posts a project's time to a Harvest account as one time-sheet entry on a chosen
// project and task. Its post name, and the "type" of every setup it writes, is
// "Harvest"; the setup holds "title", "address" (the account name), "user", "project"
// and "task", and the password lives in the keychain.
class ZRHarvestPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Harvest.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    ZRHarvestService service();

    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _postUsernameField;
    QPointer<QLineEdit> _postPasswordField;
};
