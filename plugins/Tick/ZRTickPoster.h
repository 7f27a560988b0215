#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class ZRIdPopUpButton;
class ZRTickService;

// Posts a project's time to a Tick account as one entry on a chosen task, optionally
// after the user reviewed the notes. Its post name, and the "type" of every setup it
// writes, is "Tick"; the setup holds "title", "address" (the account name), "user" (the
// e-mail address), "project", "task" (of the chosen project) and "review", and the
// password lives in the keychain.
class ZRTickPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Tick.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    ZRTickService service();

    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _postUsernameField;
    QPointer<QLineEdit> _postPasswordField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
};
