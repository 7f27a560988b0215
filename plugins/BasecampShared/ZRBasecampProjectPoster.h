#pragma once

#include "ZRBasecampAccount.h"
#include "ZRBasecampAccountFields.h"
#include "ZRFormPoster.h"

// A Basecamp plug-in that posts to a project chosen from the account's list: its setup
// view holds the title template ("_postTitleField"), the plug-in's own rows, the account
// name ("_postAddressField"), the API key ("_postUsernameField"), the projects pop-up
// ("_projectsPopupButton") and the SSL check box; its setup "title", "address",
// "project" and "DontUseSSL" besides the plug-in's own keys. A plug-in adds its own
// rows and its post.
class ZRBasecampProjectPoster : public ZRFormPoster
{
    Q_OBJECT
protected:
    explicit ZRBasecampProjectPoster(const QString& titleLabel);

    void addSetupRows(ZRSetupForm& form) final;
    // The plug-in's own rows, below the title, each bound to its key.
    virtual void addOwnRows(ZRSetupForm& form) { Q_UNUSED(form) }

    ZRBasecampAccount account() { return ZRBasecampAccount::ofPoster(*this, logPrefix()); }

private:
    QString _titleLabel;
    ZRBasecampAccountFields _account;
};
