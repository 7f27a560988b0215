#pragma once

#include "ZRPosterBase.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class ZRIdPopUpButton;
class ZRUnfuddleService;

// Posts a project's time as a time entry on one open ticket of an Unfuddle project. Its
// post name, and the "type" of every setup it writes, is "Unfuddle"; the setup holds
// "name", "title", "address" (the account name), "user", "project", "task" (the ticket)
// and "review", on by default for a new setup; the password lives in the keychain.
class ZRUnfuddlePoster : public ZRPosterBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Unfuddle.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;
    bool postWithDictionary(const QVariantMap& setup) override;

public slots:
    void refreshProjects();
    void refreshTasks();

protected:
    QWidget* createSetupView() override;

private:
    ZRUnfuddleService service();

    QPointer<QLineEdit> _postNameField;
    QPointer<QLineEdit> _postTitleField;
    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _postUsernameField;
    QPointer<QLineEdit> _postPasswordField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
    QPointer<ZRIdPopUpButton> _tasksPopupButton;
    QPointer<QCheckBox> _reviewButton;
};
