// Resetting, rounding and editing the current project's time by hand.

#include "VelmoraAppDelegate.h"

#include "AlertService.h"
#include "QVTaskNodeData.h"
#include "QVVelmoraApplication.h"
#include "QVVelmoraRunModal.h"
#include "ZRHeartbeat.h"
#include "ZRJournalKeeper.h"
#include "ZRRecoveryKeeper.h"
#include "ZRTimeModifyingWindow.h"
#include "ZRTimeRoundingWindow.h"
#include "ZRTimerWindow.h"
#include "ZRWaitingOperation.h"

#include <QApplication>
#include <QScreen>

namespace {

void centreOnScreen(QWidget* window)
{
    // The size must be final before the centre is worked out. On a 1920x1080 area at the origin, a
    // 400x200 dialog goes to (959,539) - (199,99) = (760,440), as QRect::center() rounds down.
    window->adjustSize();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    window->move(available.center() - window->rect().center());
}

// The dialog's own instance goes when the controller goes.
void deleteWithController(QObject* controller, QWidget* window)
{
    // The dialogs are created without a parent to delete them. Naming the window as the
    // connection's context drops the connection if the window is destroyed first, so it is not
    // deleted twice.
    QObject::connect(controller, &QObject::destroyed, window, [window] { delete window; });
}

} // namespace

ZRTimeRoundingWindow* VelmoraAppDelegate::timeRoundingWindow()
{
    // Made on first use and then kept. The connection belongs inside this branch: made again on a
    // later call, it would have one answer handled twice.
    if (!_timeRoundingWindow) {
        _timeRoundingWindow = new ZRTimeRoundingWindow;
        connect(_timeRoundingWindow, &ZRTimeRoundingWindow::answered, this,
                [this](bool accepted) { accepted ? _timeRoundingDone() : _timeRoundingCancel(); });
        deleteWithController(this, _timeRoundingWindow);
    }
    return _timeRoundingWindow;
}

ZRTimeModifyingWindow* VelmoraAppDelegate::timeModifyingWindow()
{
    if (!_timeModifyingWindow) {
        _timeModifyingWindow = new ZRTimeModifyingWindow;
        connect(_timeModifyingWindow, &ZRTimeModifyingWindow::answered, this,
                [this](bool accepted) {
                    accepted ? _timeModificationDone() : _timeModificationCancel();
                });
        deleteWithController(this, _timeModifyingWindow);
    }
    return _timeModifyingWindow;
}

// Shared by rounding and editing. The user's answer does not come back through this method: the
// dialog's answered signal calls the matching Done or Cancel method. The clock is stopped for the
// dialog and is not started again here.
template <class TimeDialog>
void VelmoraAppDelegate::_runTimeDialog(TimeDialog* dialog, const QString& what)
{
    if (dialog->isVisible()) { // already open: a second run would nest inside the first
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    if (_refusedWhileWaiting())
        return;
    // Stays in scope until runModalDialog returns, so post() refuses to run while the dialog is
    // open.
    const ZRWaitingOperation waiting(what);
    // The stop can be refused, for example under the administrator requirement. The dialog then
    // stays closed, as it would show a time that is still moving.
    if (!ZRHeartbeat::stop())
        return;
    _saveCurrentTime(); // what the clock counted is kept, whatever the dialog's answer
    dialog->setTime(ZRHeartbeat::currentTime());
    centreOnScreen(dialog);
    runModalDialog(dialog); // through the application object: modal flag and key routing
}

// Used for both answers. The dialog is only hidden, not deleted, which lets the Done methods read
// the chosen time afterwards.
void VelmoraAppDelegate::_endTimeDialog(QDialog* dialog)
{
    auto* app = QVVelmoraApplication::sharedApplication();
    if (app && app->isRunningInModalMode())
        app->stopModal();
    if (dialog)
        dialog->hide(); // also ends the dialog's own modal run
}

// The callers stop the clock beforehand; a running one would count on from the new value.
void VelmoraAppDelegate::_setTimeByHand(std::uint64_t seconds, const char* journalKind)
{
    // Read before the clock is overwritten, because the journal needs both values: rounding 3725
    // to 3600 notes 3725 as before and 3600 as after.
    const std::uint64_t before = ZRHeartbeat::currentTime();
    ZRHeartbeat::setCurrentTime(seconds);
    _saveCurrentTime();
    // The journal entry needs a current project; the clock is set either way.
    if (_journalKeeper && currentTask())
        _journalKeeper->noteChange(journalKind, before, seconds);
    if (_recoveryKeeper)
        _recoveryKeeper->writeNow();
}

// A non-null sender is asked to confirm first, a null one resets at once. Without a current
// project both end in the alert.
void VelmoraAppDelegate::resetTimer(QObject* sender)
{
    if (_refusedWhileWaiting())
        return;
    if (!currentTask()) {
        if (_window && !QApplication::activeWindow())
            _window->activateWindow();
        velmora::Alert alert;
        alert.messageText = QStringLiteral("No project is selected.");
        alert.informativeText =
            QStringLiteral("You need to select a project before starting the timer. To add "
                           "projects, go to the preferences.");
        velmora::PlatformServices::current().alerts().run(alert);
        return;
    }
    const ZRWaitingOperation waiting(QStringLiteral("asking whether to reset the timer"));
    if (sender) {
        velmora::Alert question;
        question.messageText = QStringLiteral("Are you sure you want to reset the timer?");
        question.defaultButton = QStringLiteral("Reset");
        question.alternateButton = QStringLiteral("Cancel");
        question.destructiveResponse = velmora::AlertResponse::Default; // Return cancels
        question.informativeText =
            QStringLiteral("Resetting the timer will set the current time to 00:00:00. This "
                           "action can't be undone.");
        // Cancel returns before _resetTime() stops anything, so a running clock keeps running.
        if (velmora::PlatformServices::current().alerts().run(question).response ==
            velmora::AlertResponse::Alternate)
            return;
    }
    _resetTime();
}

// Resets without asking; post() also calls it after a successful post when the preferences want
// that. If the stop is refused, the time stays as it was.
void VelmoraAppDelegate::_resetTime()
{
    if (!ZRHeartbeat::stop())
        return;
    _setTimeByHand(0, ZRJournalKind::reset);
}

void VelmoraAppDelegate::roundTime(QObject*)
{
    _runTimeDialog(timeRoundingWindow(), QStringLiteral("rounding the time"));
}

void VelmoraAppDelegate::_timeRoundingDone()
{
    // Cancelling does nothing but close the dialog, so accepting starts the same way and then
    // applies the time.
    _timeRoundingCancel();
    if (_timeRoundingWindow)
        _setTimeByHand(_timeRoundingWindow->chosenTime(), ZRJournalKind::round);
}

void VelmoraAppDelegate::_timeRoundingCancel()
{
    _endTimeDialog(_timeRoundingWindow);
}

void VelmoraAppDelegate::editTime(QObject*)
{
    _runTimeDialog(timeModifyingWindow(), QStringLiteral("editing the time"));
}

void VelmoraAppDelegate::_timeModificationDone()
{
    // Same order as for rounding: close first, then read the time from the hidden dialog.
    _timeModificationCancel();
    if (_timeModifyingWindow)
        _setTimeByHand(_timeModifyingWindow->chosenTime(), ZRJournalKind::edit);
}

void VelmoraAppDelegate::_timeModificationCancel()
{
    _endTimeDialog(_timeModifyingWindow);
}
