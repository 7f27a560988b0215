#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QVTreeNode;

// The project menu: one item per enabled project titled with its exact name (the
// receivers identify the project by that title), one submenu per enabled folder; the
// current project is checked. Disabled items, and everything below a disabled folder,
// are left out.
class QVTaskMenu
{
public:
    using Action = std::function<void(QAction* item)>;
    // Without an action the project items are inert (shown disabled).
    static QMenu* menuFromNode(const QVTreeNode* node, const Action& action,
                               const QString& currentTaskName, QMenu* parent = nullptr);
    // The exact name of the project an item stands for.
    static QString projectName(const QAction* item);
    // A name as menu text: '&' would otherwise mark a keyboard accelerator.
    static QString menuText(const QString& name);
    // An empty project menu looks broken: it gets an inert "No Projects" item. True when
    // the menu was empty.
    static bool markIfEmpty(QMenu* menu);
};
