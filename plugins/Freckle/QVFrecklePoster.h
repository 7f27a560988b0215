#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class QVFreckleService;
class ZRIdPopUpButton;

// Posts a project's time to a Freckle account as one entry in whole minutes, on a chosen
// project and in the name of a given user. Its post name, and the "type" of every setup it
// writes, is "Freckle"; the setup holds "title", "user", "address" (the account name) and
// "project", and the API token lives in the keychain.
class QVFrecklePoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Freckle.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    QVFreckleService service();

    QPointer<QLineEdit> _addressField;
    QPointer<QLineEdit> _apiField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
};
