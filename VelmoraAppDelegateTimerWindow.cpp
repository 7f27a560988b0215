// The timer window's ties to the controller: its project chooser and its context menu.

#include "VelmoraAppDelegate.h"

#include "ZRTaskPopUpButton.h"
#include "ZRTimerWindow.h"

void VelmoraAppDelegate::_setUpTimerInterface()
{
    // Static on both ends: the buttons ask whichever controller is there at the time.
    ZRTaskPopUpButton::setTaskSource(
        {[] { return sharedController() ? nameOfCurrentTask() : QString(); },
         []() -> QMenu* { return sharedController() ? taskMenu() : nullptr; }});
    // The menu a dock icon would offer.
    if (_window)
        _window->setContextMenuProvider([] { return dockMenu(); });
}
