#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class ZRIdPopUpButton;
class fixxApiObjectMapper;

// Posts a project's time as a time log on one open issue of a fixx tracker, which runs
// on a server of the user's choosing. Its post name, and the "type" of every setup it
// writes, is "fixx"; the setup holds "title", "address" (the tracker's host, optionally
// with port and path), "user", "project" and "issue", and the password lives in the
// keychain.
class QVFixxPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "fixx.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    // A client for the account as typed in the view.
    fixxApiObjectMapper client();

    QPointer<QLineEdit> _addressField;
    QPointer<QLineEdit> _usernameField;
    QPointer<QLineEdit> _passwordField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
};
