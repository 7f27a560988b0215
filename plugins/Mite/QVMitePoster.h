#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class QVMiteService;
class ZRIdPopUpButton;
struct ZRListEntry;

// Posts a project's time to a Mite account as one time entry in whole minutes, tied to a
// Mite project and service when chosen (either may stay "None"). Its post name, and the
// "type" of every setup it writes, is "Mite"; the setup holds "title", "address" (the
// account name), "project" and "service", and the API key lives in the keychain.
class QVMitePoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Mite.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    QVMiteService service();
    // "None" (no id), a separator, then the entries.
    static void refillWithNone(ZRIdPopUpButton* popUp, const QList<ZRListEntry>& entries);

    QPointer<QLineEdit> _addressField;
    QPointer<QLineEdit> _apiKeyField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
    QPointer<ZRIdPopUpButton> _servicesPopupButton;
};
