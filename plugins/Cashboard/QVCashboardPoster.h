#pragma once

#include "ZRListEntry.h"
#include "ZRPosterBase.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QVCashboardService;
class ZRIdPopUpButton;

// Logs a project's time to a Cashboard account against a chosen project and one of its
// line items, optionally letting the user edit the notes before each post. Its post
// name, and the "type" of every setup it writes, is "Cashboard"; the setup holds
// "title", "address" (the account name), "user" (the e-mail address), "project", "task"
// and "review", and the password lives in the keychain.
class QVCashboardPoster : public ZRPosterBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Cashboard.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;
    bool postWithDictionary(const QVariantMap& setup) override;

    // The account info holds "user" and "password". Line items are those of the project
    // selected in the setup view.
    QList<ZRListEntry> projectsForAccountWithInfo(const QVariantMap& info, const QString& address);
    QList<ZRListEntry> tasksForAccountWithInfo(const QVariantMap& info, const QString& address);

public slots:
    void refreshProjects();
    void refreshTasks();

protected:
    QWidget* createSetupView() override;

private:
    QVCashboardService service();
    QVariantMap accountInfo() const;

    QPointer<QLineEdit> _notesField;
    QPointer<QLineEdit> _addressField;
    QPointer<QLineEdit> _usernameField;
    QPointer<QLineEdit> _passwordField;
    QPointer<ZRIdPopUpButton> _projectPopupButton;
    QPointer<ZRIdPopUpButton> _taskPopupButton;
    QPointer<QCheckBox> _reviewButton;
};
