#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class ZRActiveCollabService;

// Posts a project's time to an ActiveCollab installation, hosted or the user's own, as
// one time record on a chosen project with a billing status. Its post name, and the
// "type" of every setup it writes, is "ActiveCollab"; the setup holds "title", "address"
// (the account text), "domain", "project" and "billing" (a number), and the API token
// lives in the keychain.
class ZRActiveCollabPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "ActiveCollab.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    ZRActiveCollabService service();

    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _domainField;
    QPointer<QLineEdit> _postTokenField;
};
