// The timer window's ties to the controller (its project chooser and its context menu),
// and the housekeeping tick kept in step with the clock.

#include "VelmoraAppDelegate.h"

#include "ZRHousekeepingPacer.h"
#include "ZRMenuKeys.h"
#include "ZRTaskPopUpButton.h"
#include "ZRTimerWindow.h"

#include <QCoreApplication>
#include <QShortcut>

void VelmoraAppDelegate::_setUpTimerInterface()
{
    // The menu a dock icon would offer.
    if (_window) {
        _window->taskPopUpButton()->setTaskSource(
            {[] { return nameOfCurrentTask(); }, [] { return taskMenu(); }});
        _window->setContextMenuProvider([] { return dockMenu(); });
        _installMenuKeys(_window);
        // The history of what the timer counted: Ctrl+H in the timer window.
        connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), _window), &QShortcut::activated,
                this, &VelmoraAppDelegate::showHistory);
    }
    // The housekeeping shares the clock's wake-up while the clock runs.
    new ZRHousekeepingPacer(
        _stateTimer, [this] { _distibuteUpdate(); }, this);
}

void VelmoraAppDelegate::_installMenuKeys(QWidget* window)
{
    ZRMenuKeys::install(window, {[this] { checkForUpdates(); }, [this] { showPreferences(); },
                                 [] { QCoreApplication::quit(); }});
}
