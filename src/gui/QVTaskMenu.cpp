/*
 * Builds a QMenu from a library subtree by recursion: an enabled container becomes a submenu, an
 * enabled leaf a checkable item. The shown text is escaped, so the exact name travels in the
 * item's data, where projectName() reads it back for the receiver of the action.
 */
#include "QVTaskMenu.h"

#include "QVTaskNodeData.h"
#include "QVTreeNode.h"

#include <QAction>
#include <QMenu>

QString QVTaskMenu::menuText(const QString& name)
{
    QString text = name;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

bool QVTaskMenu::markIfEmpty(QMenu* menu)
{
    if (!menu->isEmpty())
        return false;
    menu->addAction(QStringLiteral("No Projects"))->setEnabled(false);
    return true;
}

QString QVTaskMenu::projectName(const QAction* item)
{
    return item->data().toString();
}

QMenu* QVTaskMenu::menuFromNode(const QVTreeNode* node, const Action& action,
                                const QString& currentTaskName, QMenu* parent)
{
    const QString title =
        node->representedObject()->isRoot() ? QString() : node->representedObject()->name();
    auto* menu = new QMenu(menuText(title), parent);
    for (const QVTreeNode* child : node->childNodes()) {
        const QVTaskNodeData* record = child->representedObject();
        if (!record->isEnabled())
            continue;
        if (record->isContainer()) {
            // The submenu is a child of this menu, so deleting the top menu frees the whole tree.
            QMenu* submenu = menuFromNode(child, action, currentTaskName, menu);
            menu->addMenu(submenu);
            continue;
        }
        QAction* item = menu->addAction(menuText(record->name()));
        item->setData(record->name()); // the exact name; the text escapes '&'
        item->setCheckable(true);
        item->setChecked(record->name() == currentTaskName);
        // The item is also the connection's context, so the connection ends with it; the lambda
        // keeps its own copy of the action.
        if (action)
            QObject::connect(item, &QAction::triggered, item, [action, item] { action(item); });
        else
            item->setEnabled(false);
    }
    return menu;
}
