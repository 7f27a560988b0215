#pragma once

#include "ZRListEntry.h"
#include "ZRPosterBase.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class ZRIdPopUpButton;
class ZRTickService;

// Posts a project's time to a Tick account as one entry on a chosen task, optionally
// after the user reviewed the notes. Its post name, and the "type" of every setup it
// writes, is "Tick"; the setup holds "title", "address" (the account name), "user" (the
// e-mail address), "project", "task" and "review", and the password lives in the
// keychain.
class ZRTickPoster : public ZRPosterBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Tick.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;
    bool postWithDictionary(const QVariantMap& setup) override;

    QList<ZRListEntry> projectsForAccount(const QString& login, const QString& password,
                                          const QString& company);
    // The tasks of the project selected in the setup view.
    QList<ZRListEntry> tasksForAccount(const QString& login, const QString& password,
                                       const QString& company);

public slots:
    void refreshProjects();
    void refreshTasks();

protected:
    QWidget* createSetupView() override;

private:
    ZRTickService service();

    QPointer<QLineEdit> _postTitleField;
    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _postUsernameField;
    QPointer<QLineEdit> _postPasswordField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
    QPointer<ZRIdPopUpButton> _tasksPopupButton;
    QPointer<QCheckBox> _reviewBeforePosting;
};
