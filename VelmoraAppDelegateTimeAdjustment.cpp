// Resetting, rounding and editing the current project's time by hand.

#include "VelmoraAppDelegate.h"

#include "AlertService.h"
#include "QVTaskNodeData.h"
#include "QVVelmoraApplication.h"
#include "QVVelmoraRunModal.h"
#include "ZRHeartbeat.h"
#include "ZRRecoveryKeeper.h"
#include "ZRTimeEditor.h"
#include "ZRTimeModifyingWindow.h"
#include "ZRTimeRounding.h"
#include "ZRTimeRoundingWindow.h"
#include "ZRTimerWindow.h"
#include "ZRWaitingOperation.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>

namespace {

void centreOnScreen(QWidget* window)
{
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
    QObject::connect(controller, &QObject::destroyed, window, [window] { delete window; });
}

} // namespace

ZRTimeRoundingWindow* VelmoraAppDelegate::timeRoundingWindow()
{
    if (!_timeRoundingWindow) {
        _timeRoundingWindow = new ZRTimeRoundingWindow;
        _timeRoundUpDown = _timeRoundingWindow->roundUpDownPopUp();
        _timeRoundTime = _timeRoundingWindow->roundTimePopUp();
        connect(_timeRoundingWindow->doneButton(), &QPushButton::clicked, this,
                &VelmoraAppDelegate::_timeRoundingDone);
        connect(_timeRoundingWindow->cancelButton(), &QPushButton::clicked, this,
                &VelmoraAppDelegate::_timeRoundingCancel);
        deleteWithController(this, _timeRoundingWindow);
    }
    return _timeRoundingWindow;
}

ZRTimeModifyingWindow* VelmoraAppDelegate::timeModifyingWindow()
{
    if (!_timeModifyingWindow) {
        _timeModifyingWindow = new ZRTimeModifyingWindow;
        _timeEditor = _timeModifyingWindow->timeEditor();
        connect(_timeModifyingWindow->doneButton(), &QPushButton::clicked, this,
                &VelmoraAppDelegate::_timeModificationDone);
        connect(_timeModifyingWindow->cancelButton(), &QPushButton::clicked, this,
                &VelmoraAppDelegate::_timeModificationCancel);
        deleteWithController(this, _timeModifyingWindow);
    }
    return _timeModifyingWindow;
}

void VelmoraAppDelegate::_runTimeDialog(QDialog* dialog, const QString& what,
                                        const std::function<void()>& prepare)
{
    if (dialog->isVisible()) { // already open: a second run would nest inside the first
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    if (_refusedWhileWaiting())
        return;
    const ZRWaitingOperation waiting(what);
    if (!ZRHeartbeat::stop())
        return;
    _saveCurrentTime(); // what the clock counted is kept, whatever the dialog's answer
    if (prepare)
        prepare();
    centreOnScreen(dialog);
    runModalDialog(dialog); // through the application object: modal flag and key routing
}

void VelmoraAppDelegate::_endTimeDialog(QDialog* dialog)
{
    auto* app = QVVelmoraApplication::sharedApplication();
    if (app && app->isRunningInModalMode())
        app->stopModal();
    if (dialog)
        dialog->hide(); // also ends the dialog's own modal run
}

void VelmoraAppDelegate::_setTimeByHand(std::uint64_t seconds)
{
    ZRHeartbeat::setCurrentTime(seconds);
    _saveCurrentTime();
    if (_recoveryKeeper)
        _recoveryKeeper->writeNow();
}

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
        if (velmora::PlatformServices::current().alerts().run(question).response ==
            velmora::AlertResponse::Alternate)
            return;
    }
    _resetTime();
}

void VelmoraAppDelegate::_resetTime()
{
    if (!ZRHeartbeat::stop())
        return;
    _setTimeByHand(0);
}

void VelmoraAppDelegate::roundTime(QObject*)
{
    _runTimeDialog(timeRoundingWindow(), QStringLiteral("rounding the time"), {});
}

void VelmoraAppDelegate::_timeRoundingDone()
{
    const int stepIndex = _timeRoundTime ? _timeRoundTime->currentIndex() : -1;
    const int directionIndex = _timeRoundUpDown ? _timeRoundUpDown->currentIndex() : -1;
    _setTimeByHand(
        ZRTimeRounding::roundedTime(ZRHeartbeat::currentTime(), stepIndex, directionIndex));
    _timeRoundingCancel();
}

void VelmoraAppDelegate::_timeRoundingCancel()
{
    _endTimeDialog(_timeRoundingWindow);
}

void VelmoraAppDelegate::editTime(QObject*)
{
    _runTimeDialog(timeModifyingWindow(), QStringLiteral("editing the time"), [this] {
        _timeEditor->setTime(ZRHeartbeat::currentTime());
        _timeEditor->setFocus();
    });
}

void VelmoraAppDelegate::_timeModificationDone()
{
    _timeModificationCancel();
    if (_timeEditor)
        _setTimeByHand(_timeEditor->time());
}

void VelmoraAppDelegate::_timeModificationCancel()
{
    _endTimeDialog(_timeModifyingWindow);
}
