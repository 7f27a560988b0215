#include "QVBasecampTimelineTodoPoster.h"

#include "QVBasecampTimelineTodoService.h"
#include "ZRIdPopUpButton.h"
#include "ZRSetupForm.h"

#include <QApplication>
#include <QLineEdit>

QVBasecampTimelineTodoService QVBasecampTimelineTodoPoster::service()
{
    return QVBasecampTimelineTodoService(host(), logPrefix());
}

QWidget* QVBasecampTimelineTodoPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _titleField = form->addTextField(tr("Description:"), QStringLiteral("_titleField"),
                                     tr("%@ stands for the time"));
    _account.addAccountRows(form, QStringLiteral("_addressField"), QStringLiteral("_apiKeyField"));
    _todoListPopupButton = form->addPopUp(tr("Todo list:"), QStringLiteral("_todoListPopupButton"),
                                          [this] { refreshTodoLists(); });
    _todoItemsPopupButton = form->addPopUp(
        tr("Todo item:"), QStringLiteral("_todoItemsPopupButton"), [this] { refreshTodoItems(); });
    _account.addSSLRow(form);
    return form;
}

void QVBasecampTimelineTodoPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
    _account.cleared();
}

void QVBasecampTimelineTodoPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _titleField->setText(setup.value(QStringLiteral("title")).toString());
    _account.loadAccount(service().account(), setup, QStringLiteral("APIKey"));
    refreshTodoLists();
    _todoListPopupButton->selectItemWithIdentifier(setup.value(QStringLiteral("list")).toString());
    refreshTodoItems();
    _todoItemsPopupButton->selectItemWithIdentifier(setup.value(QStringLiteral("todo")).toString());
    _account.loadSSL(setup);
}

QVariantMap QVBasecampTimelineTodoPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    QVariantMap setup{
        {QStringLiteral("type"), QStringLiteral("Basecamp Timeline (Todo Items)")},
        {QStringLiteral("title"), _titleField->text()},
        {QStringLiteral("list"), _todoListPopupButton->identifierOfSelectedItem()},
        {QStringLiteral("todo"), _todoItemsPopupButton->identifierOfSelectedItem()},
    };
    _account.save(service().account(), setup);
    return setup;
}

bool QVBasecampTimelineTodoPoster::validateDataConsistency()
{
    setupView();
    return !_titleField->text().isEmpty() && _account.isAccountFilled() &&
           !_todoListPopupButton->titleOfSelectedItem().isEmpty() &&
           !_todoItemsPopupButton->titleOfSelectedItem().isEmpty();
}

bool QVBasecampTimelineTodoPoster::postWithDictionary(const QVariantMap& setup)
{
    return service().postWithSetup(setup);
}

void QVBasecampTimelineTodoPoster::refreshTodoLists()
{
    setupView();
    _todoListPopupButton->removeAllItems();
    log("Will be posting request for todo_lists");
    _todoListPopupButton->addEntries(service().todoLists(_account.address(), _account.apiKey()));
}

void QVBasecampTimelineTodoPoster::refreshTodoItems()
{
    setupView();
    if (_todoListPopupButton->currentIndex() < 0) {
        QApplication::beep();
        refreshTodoLists();
        if (_todoListPopupButton->currentIndex() < 0)
            return;
    }
    _todoItemsPopupButton->removeAllItems();
    _todoItemsPopupButton->addEntries(service().openTodoItems(
        _account.address(), _account.apiKey(), _todoListPopupButton->identifierOfSelectedItem()));
}
