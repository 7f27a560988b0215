#include "QVBasecampTimelineTodoPoster.h"

#include "QVBasecampTimelineTodoService.h"
#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QApplication>

QVBasecampTimelineTodoService QVBasecampTimelineTodoPoster::service()
{
    return QVBasecampTimelineTodoService(host(), ZRBasecampAccount::ofPoster(*this, logPrefix()));
}

void QVBasecampTimelineTodoPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Description:"), QStringLiteral("_titleField"));
    // Older setups carried the key under "APIKey".
    _account.addAccountRows(form, QStringLiteral("_addressField"), QStringLiteral("_apiKeyField"),
                            QStringLiteral("APIKey"));
    _todoListPopupButton =
        form.addPopUp(tr("Todo list:"), QStringLiteral("_todoListPopupButton"),
                      {.key = QStringLiteral("list"), .entries = [this] {
                           log("Will be posting request for todo_lists");
                           return service().todoLists(_account.address(), _account.apiKey());
                       }});
    _todoItemsPopupButton =
        form.addPopUp(tr("Todo item:"), QStringLiteral("_todoItemsPopupButton"),
                      {.key = QStringLiteral("todo"), .refresh = [this] { refreshTodoItems(); }});
    ZRBasecampAccountFields::addSSLRow(form);
}

bool QVBasecampTimelineTodoPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

void QVBasecampTimelineTodoPoster::refreshTodoItems()
{
    if (_todoListPopupButton->currentIndex() < 0) {
        QApplication::beep();
        form().refresh(_todoListPopupButton);
        // The refresh may have selected a list, so the index is tested again. With still no
        // selection the item pop-up keeps what it had.
        if (_todoListPopupButton->currentIndex() < 0)
            return;
    }
    // Clearing first means a failed fetch, which yields no entries, cannot leave items of the
    // previous list on offer.
    _todoItemsPopupButton->removeAllItems();
    _todoItemsPopupButton->addEntries(service().openTodoItems(
        _account.address(), _account.apiKey(), _todoListPopupButton->identifierOfSelectedItem()));
}
