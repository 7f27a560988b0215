#pragma once

#include "ZRPosterBase.h"

#include <QPointer>

class QLineEdit;
class ZRHarvestService;
class ZRIdPopUpButton;

// Posts a project's time to a Harvest account as one time-sheet entry on a chosen
// project and task. Its post name, and the "type" of every setup it writes, is
// "Harvest"; the setup holds "title", "address" (the account name), "user", "project"
// and "task", and the password lives in the keychain.
class ZRHarvestPoster : public ZRPosterBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Harvest.json")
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
    ZRHarvestService service();

    QPointer<QLineEdit> _postTitleField;
    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _postUsernameField;
    QPointer<QLineEdit> _postPasswordField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
    QPointer<ZRIdPopUpButton> _tasksPopupButton;
};
