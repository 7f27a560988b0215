#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class QVPaymoService;
class ZRIdPopUpButton;

// Posts a project's time to Paymo as one time entry, with a start and an end time, on a
// chosen task of a chosen project. Its post name, and the "type" of every setup it writes,
// is "Paymo"; the setup holds "title", "user", "api" (the API key, which works only
// together with the login), "project" and "task", and the password lives in the keychain.
class QVPaymoPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Paymo.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    QVPaymoService service();
    // The tasks of the chosen project; with no project chosen, the projects are
    // refreshed first, and the tasks stay as they are while there is still none.
    void refreshTasks();

    QPointer<QLineEdit> _usernameField;
    QPointer<QLineEdit> _passwordField;
    QPointer<QLineEdit> _apiField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
    QPointer<ZRIdPopUpButton> _tasksPopupButton;
};
