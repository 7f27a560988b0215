#pragma once

#include "ZRPosterBase.h"

#include <QPointer>

class QLineEdit;
class ZRIdPopUpButton;
class fixxApiObjectMapper;

// Posts a project's time as a time log on one open issue of a fixx tracker, which runs
// on a server of the user's choosing. Its post name, and the "type" of every setup it
// writes, is "fixx"; the setup holds "title", "address" (the tracker's host, optionally
// with port and path), "user", "project" and "issue", and the password lives in the
// keychain.
class QVFixxPoster : public ZRPosterBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "fixx.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;
    bool postWithDictionary(const QVariantMap& setup) override;

public slots:
    void refreshProjects();
    void refreshIssues();

protected:
    QWidget* createSetupView() override;

private:
    // A client for the account as typed in the view.
    fixxApiObjectMapper client();

    QPointer<QLineEdit> _titleField;
    QPointer<QLineEdit> _addressField;
    QPointer<QLineEdit> _usernameField;
    QPointer<QLineEdit> _passwordField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
    QPointer<ZRIdPopUpButton> _issuesPopupButton;
};
