#pragma once

#include "ZRBasecampAccountFields.h"
#include "ZRFormPoster.h"

#include <QPointer>

class QVBasecampTimelineTodoService;
class ZRIdPopUpButton;

// Posts a project's time to a Basecamp account as one time entry on a chosen todo item
// of a chosen todo list. Its post name, and the "type" of every setup it writes, is
// "Basecamp Timeline (Todo Items)"; the setup holds "title", "address" (the account
// name), "list", "todo" and "DontUseSSL", and the API key lives in the keychain item the
// three Basecamp plug-ins share.
class QVBasecampTimelineTodoPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "BasecampTodo.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    QVBasecampTimelineTodoService service();
    // The open items of the chosen list; with no list chosen, a beep and the lists are
    // refreshed first.
    void refreshTodoItems();

    ZRBasecampAccountFields _account; // _addressField, _apiKeyField, _useSSLButton
    QPointer<ZRIdPopUpButton> _todoListPopupButton;
    QPointer<ZRIdPopUpButton> _todoItemsPopupButton;
};
