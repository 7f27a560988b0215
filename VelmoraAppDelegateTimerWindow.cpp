// The timer window's ties to the controller (its project chooser and its context menu),
// and the housekeeping tick kept in step with the clock.

#include "VelmoraAppDelegate.h"

#include "ZRHeartbeat.h"
#include "ZRNotifier.h"
#include "ZRTaskPopUpButton.h"
#include "ZRTimerWindow.h"

#include <QTimer>

void VelmoraAppDelegate::_setUpTimerInterface()
{
    // Static on both ends: the buttons ask whichever controller is there at the time.
    ZRTaskPopUpButton::setTaskSource(
        {[] { return sharedController() ? nameOfCurrentTask() : QString(); },
         []() -> QMenu* { return sharedController() ? taskMenu() : nullptr; }});
    // The menu a dock icon would offer.
    if (_window)
        _window->setContextMenuProvider([] { return dockMenu(); });
    // Restarted as the clock starts, the housekeeping timer falls due together with the
    // clock's from then on: one wake-up a second for both instead of two.
    connect(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::heartbeatChanged, this, [this] {
        if (_stateTimer && _stateTimer->isActive() && ZRHeartbeat::isBeating())
            _stateTimer->start();
    });
}
