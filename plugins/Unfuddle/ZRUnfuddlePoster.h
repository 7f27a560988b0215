#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class ZRIdPopUpButton;
class ZRUnfuddleService;

// Posts a project's time as a time entry on one open ticket of an Unfuddle project. Its
// post name, and the "type" of every setup it writes, is "Unfuddle"; the setup holds
// "name", "title", "address" (the account name), "user", "project", "task" (the ticket)
// and "review", on by default for a new setup; the password lives in the keychain.
class ZRUnfuddlePoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Unfuddle.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    ZRUnfuddleService service();

    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _postUsernameField;
    QPointer<QLineEdit> _postPasswordField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
};
