#pragma once

#include "ZRBasecampAccountFields.h"
#include "ZRPosterBase.h"

#include <QPointer>

class QLineEdit;
class QVBasecampTimelineTodoService;
class ZRIdPopUpButton;

// Posts a project's time to a Basecamp account as one time entry on a chosen todo item
// of a chosen todo list. Its post name, and the "type" of every setup it writes, is
// "Basecamp Timeline (Todo Items)"; the setup holds "title", "address" (the account
// name), "list", "todo" and "DontUseSSL", and the API key lives in the keychain item the
// three Basecamp plug-ins share.
class QVBasecampTimelineTodoPoster : public ZRPosterBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "BasecampTodo.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;
    bool postWithDictionary(const QVariantMap& setup) override;

public slots:
    void refreshTodoLists();
    void refreshTodoItems();

protected:
    QWidget* createSetupView() override;

private:
    QVBasecampTimelineTodoService service();

    QPointer<QLineEdit> _titleField;
    ZRBasecampAccountFields _account; // _addressField, _apiKeyField, _useSSLButton
    QPointer<ZRIdPopUpButton> _todoListPopupButton;
    QPointer<ZRIdPopUpButton> _todoItemsPopupButton;
};
