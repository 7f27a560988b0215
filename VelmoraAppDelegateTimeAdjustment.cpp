// Resetting, rounding and editing the current project's time by hand.

#include "VelmoraAppDelegate.h"

#include "AlertService.h"
#include "QVTaskLibrary.h"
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

void VelmoraAppDelegate::_runTimeDialog(QDialog* dialog, const std::function<void()>& prepare)
{
    if (dialog->isVisible()) { // already open: a second run would nest inside the first
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    if (!ZRHeartbeat::stop())
        return;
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

void VelmoraAppDelegate::resetTimer(QObject* sender)
{
    if (!currentTask()) {
        if (_window && !QApplication::activeWindow())
            _window->activateWindow();
        velmora::Alert alert;
        alert.messageText = QStringLiteral("No project is selected.");
        alert.informativeText =
            QStringLiteral("You need to select a project before starting the timer. To add "
                           "projects, go to the preferences.");
        velmora::AlertService::instance().run(alert);
        return;
    }
    if (sender) {
        velmora::Alert question;
        question.messageText = QStringLiteral("Are you sure you want to reset the timer?");
        question.defaultButton = QStringLiteral("Reset");
        question.alternateButton = QStringLiteral("Cancel");
        question.destructiveResponse = velmora::AlertResponse::Default; // Return cancels
        question.informativeText =
            QStringLiteral("Resetting the timer will set the current time to 00:00:00. This "
                           "action can't be undone.");
        if (velmora::AlertService::instance().run(question).response ==
            velmora::AlertResponse::Alternate)
            return;
    }
    if (!ZRHeartbeat::stop())
        return;
    // Looked up again: the library may have changed while the question was open.
    if (QVTaskNodeData* record = currentTask())
        record->setSeconds(0);
    ZRHeartbeat::setCurrentTime(0);
    QVTaskLibrary::sharedLibrary().reloadOutlineViewData();
    if (_recoveryKeeper)
        _recoveryKeeper->writeNow();
}

void VelmoraAppDelegate::roundTime(QObject*)
{
    _runTimeDialog(timeRoundingWindow(), {});
}

void VelmoraAppDelegate::_timeRoundingDone()
{
    const int stepIndex = _timeRoundTime ? _timeRoundTime->currentIndex() : -1;
    const int directionIndex = _timeRoundUpDown ? _timeRoundUpDown->currentIndex() : -1;
    ZRHeartbeat::setCurrentTime(
        ZRTimeRounding::roundedTime(ZRHeartbeat::currentTime(), stepIndex, directionIndex));
    if (_recoveryKeeper)
        _recoveryKeeper->writeNow();
    _timeRoundingCancel();
}

void VelmoraAppDelegate::_timeRoundingCancel()
{
    _endTimeDialog(_timeRoundingWindow);
}

void VelmoraAppDelegate::editTime(QObject*)
{
    _runTimeDialog(timeModifyingWindow(), [this] {
        _timeEditor->setTime(ZRHeartbeat::currentTime());
        _timeEditor->setFocus();
    });
}

void VelmoraAppDelegate::_timeModificationDone()
{
    _timeModificationCancel();
    if (!_timeEditor)
        return;
    ZRHeartbeat::setCurrentTime(_timeEditor->time());
    if (QVTaskNodeData* record = currentTask()) {
        record->setSeconds(ZRHeartbeat::currentTime());
        QVTaskLibrary::sharedLibrary().reloadOutlineViewData();
    }
    if (_recoveryKeeper)
        _recoveryKeeper->writeNow();
}

void VelmoraAppDelegate::_timeModificationCancel()
{
    _endTimeDialog(_timeModifyingWindow);
}
