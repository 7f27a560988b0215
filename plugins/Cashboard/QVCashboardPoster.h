#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class QVCashboardService;
class ZRIdPopUpButton;

// Logs a project's time to a Cashboard account against a chosen project and one of its
// line items, optionally letting the user edit the notes before each post. Its post
// name, and the "type" of every setup it writes, is "Cashboard"; the setup holds
// "title", "address" (the account name), "user" (the e-mail address), "project", "task"
// (a line item of the chosen project) and "review", and the password lives in the
// keychain.
class QVCashboardPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Cashboard.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    QVCashboardService service();
    // "user" and "password" as the fields stand.
    QVariantMap accountInfo() const;

    QPointer<QLineEdit> _addressField;
    QPointer<QLineEdit> _usernameField;
    QPointer<QLineEdit> _passwordField;
    QPointer<ZRIdPopUpButton> _projectPopupButton;
};
