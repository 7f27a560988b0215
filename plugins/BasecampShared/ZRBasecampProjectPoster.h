#pragma once

#include "ZRBasecampAccount.h"
#include "ZRBasecampAccountFields.h"
#include "ZRPosterBase.h"

#include <QPointer>

class QLineEdit;
class ZRIdPopUpButton;
class ZRSetupForm;

// A Basecamp plug-in that posts to a project chosen from the account's list: its setup
// view holds the title template ("_postTitleField"), the account name
// ("_postAddressField"), the API key ("_postUsernameField"), the projects pop-up
// ("_projectsPopupButton") and the SSL check box; its setup "type", "title", "address",
// "project" and "DontUseSSL". A plug-in adds its post name, its own rows and keys, and
// its post.
class ZRBasecampProjectPoster : public ZRPosterBase
{
    Q_OBJECT
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;

public slots:
    void refreshProjects();

protected:
    ZRBasecampProjectPoster(const QString& postName, const QString& titleLabel);

    QWidget* createSetupView() override;
    // The plug-in's own rows, below the title, and their keys.
    virtual void addOwnRows(ZRSetupForm* form) { Q_UNUSED(form) }
    virtual void loadOwnFields(const QVariantMap& setup) { Q_UNUSED(setup) }
    virtual void saveOwnFields(QVariantMap& setup) { Q_UNUSED(setup) }
    virtual bool ownFieldsFilled() { return true; }

    ZRBasecampAccount account() { return ZRBasecampAccount(host(), logPrefix()); }

private:
    QString _postName;
    QString _titleLabel;
    QPointer<QLineEdit> _postTitleField;
    ZRBasecampAccountFields _account;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
};
