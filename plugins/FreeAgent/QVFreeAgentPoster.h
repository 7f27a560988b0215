#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class QVFreeAgentService;
class ZRIdPopUpButton;

// Posts a project's time to a FreeAgent account as one timeslip on a chosen project and
// task, booked to the user whose e-mail address is the login. Its post name, and the
// "type" of every setup it writes, is "FreeAgent"; the setup holds "title" (the comment,
// whose "%@" stands for the hours), "address" (the account name), "user", "project",
// "task" and "review", and the password lives in the keychain. The setup view can also
// create a task on the chosen project.
class QVFreeAgentPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "FreeAgent.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

public slots:
    void addTask();

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    QVFreeAgentService service();
    QVariantMap accountInfo() const;

    QPointer<QLineEdit> _addressField;
    QPointer<QLineEdit> _usernameField;
    QPointer<QLineEdit> _passwordField;
    QPointer<ZRIdPopUpButton> _projectPopupButton;
    QPointer<ZRIdPopUpButton> _taskPopupButton;
};
