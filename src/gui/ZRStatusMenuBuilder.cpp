/*
 * Assembles menus from a snapshot of the clock's state and a set of handlers. statusMenu and
 * contextMenu share _build, which embeds projectMenu as a submenu. addItem decides while the menu
 * is built whether an item is enabled and connected; a click then passes through runAfterTheMenu
 * to the handler.
 */
#include "ZRStatusMenuBuilder.h"

#include "QVTaskLibrary.h"
#include "QVTaskMenu.h"
#include "ZRMenuKeys.h"
#include "ZRVelmoraPreferencesLoader.h"
#include "ZRWaitingOperation.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {
// A menu item's work runs once the menu has finished handling the click. The work may
// wait (a question, a post), and while it waits the event loop may delete the menu,
// whose own click handler would then carry on in freed memory.
void runAfterTheMenu(QObject* context, std::function<void()> work)
{
    // The queued call returns at once and the work starts when the context's thread is back in its
    // event loop. Qt drops the call if the context is destroyed before that.
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

// Evaluated as items are added, so a menu shows the state at the moment it was built.
bool clockItemsBlocked()
{
    return ZRVelmoraPreferencesLoader::editingProject() || ZRWaitingOperation::isRunning();
}

enum class Rule { Always, ClockRule };

// An item reaches its handler unless it has none or falls under the clock rule while
// that blocks it; otherwise it is inert.
QAction* addItem(QMenu* menu, const QString& title, QObject* context, std::function<void()> handler,
                 Rule rule = Rule::Always)
{
    QAction* item = menu->addAction(title);
    // An empty std::function counts as no handler. The nullptr passed for "No Integration Set Up"
    // converts to one, which makes that item a disabled line of text.
    const bool connected = context && handler && !(rule == Rule::ClockRule && clockItemsBlocked());
    item->setEnabled(connected);
    // The context is the receiver, so its destruction also breaks the connection. Each click
    // copies the handler into the queued call, which therefore outlives the item.
    if (connected)
        QObject::connect(
            item, &QAction::triggered, context,
            [context, handler = std::move(handler)] { runAfterTheMenu(context, handler); });
    return item;
}
} // namespace

ZRStatusMenuBuilder::ZRStatusMenuBuilder(ZRStatusMenuActions actions, ZRStatusMenuState state)
    : _actions(std::move(actions)), _state(std::move(state))
{
}

QMenu* ZRStatusMenuBuilder::statusMenu() const
{
    return _build(true);
}

QMenu* ZRStatusMenuBuilder::contextMenu() const
{
    return _build(false);
}

QMenu* ZRStatusMenuBuilder::projectMenu() const
{
    QObject* context = _actions.context;
    QVTaskMenu::Action chosen;
    if (context && _actions.switchToProject)
        chosen = [context, switchTo = _actions.switchToProject](QAction* item) {
            // The name is read while the item still exists; the queued call must hold the name and
            // not the item, which may be gone by then.
            const QString name = QVTaskMenu::projectName(item);
            runAfterTheMenu(context, [switchTo, name] { switchTo(name); });
        };
    return QVTaskMenu::menuFromNode(QVTaskLibrary::sharedLibrary().rootNode(), chosen,
                                    _state.currentProjectName);
}

QMenu* ZRStatusMenuBuilder::_build(bool withApplicationItems) const
{
    QObject* c = _actions.context;
    // Created without a parent, so the caller has to see to its deletion.
    auto* menu = new QMenu;
    addItem(menu, _state.clockRunning ? QStringLiteral("Stop") : QStringLiteral("Start"), c,
            _actions.toggleClock, Rule::ClockRule);
    addItem(menu, QStringLiteral("Reset Timer..."), c, _actions.resetTimer, Rule::ClockRule);
    menu->addSeparator();

    QMenu* projects = projectMenu();
    projects->setTitle(QStringLiteral("Projects"));
    // addMenu does not take ownership, so the parent is what deletes the submenu with the menu.
    // Passing the window flags along keeps it a popup, since setParent without them would make it
    // an embedded child widget.
    projects->setParent(menu, projects->windowFlags());
    menu->addMenu(projects);
    if (QVTaskMenu::markIfEmpty(projects)) { // and the way to add one
        projects->addSeparator();
        addItem(projects, QStringLiteral("Add Project..."), c, _actions.addProject);
    }

    if (!_state.postingServiceName.isEmpty())
        addItem(menu, QStringLiteral("Post Time To %1").arg(_state.postingServiceName), c,
                _actions.post, Rule::ClockRule);
    else
        addItem(menu, QStringLiteral("No Integration Set Up"), c, nullptr);
    menu->addSeparator();

    // Only a null name means no project; an empty but non-null one still counts. Without a project
    // the null context disables both time items.
    const bool hasProject = !_state.currentProjectName.isNull();
    addItem(menu, QStringLiteral("Round Time..."), hasProject ? c : nullptr, _actions.roundTime,
            Rule::ClockRule);
    addItem(menu, QStringLiteral("Edit Time..."), hasProject ? c : nullptr, _actions.editTime,
            Rule::ClockRule);
    menu->addSeparator();
    addItem(menu, QStringLiteral("Show Timer"), c, _actions.showTimer);
    if (!withApplicationItems)
        return menu;

    menu->addSeparator();
    addItem(menu, QStringLiteral("History..."), c, _actions.showHistory);
    addItem(menu, QStringLiteral("Check For Updates"), c, _actions.checkForUpdates)
        ->setShortcut(ZRMenuKeys::checkForUpdates());
    addItem(menu, QStringLiteral("Preferences..."), c, _actions.showPreferences)
        ->setShortcut(ZRMenuKeys::preferences());
    addItem(menu, QStringLiteral("Send Feedback..."), c, _actions.sendFeedback);
    menu->addSeparator();
    // The application object is the context here, so Quit works even when the actions carry none.
    addItem(menu, QStringLiteral("Quit"), QCoreApplication::instance(), [] {
        QCoreApplication::quit();
    })->setShortcut(ZRMenuKeys::quit());
    return menu;
}
