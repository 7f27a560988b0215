// The idle question's ties to the controller: its checks run on the housekeeping tick,
// and what it books is saved like every other change of a project's time.

#include "VelmoraAppDelegate.h"

#include "ZRIdleQuestionController.h"
#include "ZRJournalKeeper.h"
#include "ZRPullDownButton.h"
#include "ZRRecoveryKeeper.h"

ZRIdleQuestionController* VelmoraAppDelegate::_idleQuestion()
{
    if (!_idleQuestionController) {
        ZRIdleQuestionController::Host host;
        host.currentProjectName = [] { return nameOfCurrentTask(); };
        host.saveTimes = [this] {
            _saveCurrentTime();
            if (_recoveryKeeper)
                _recoveryKeeper->writeNow();
        };
        // The history: the time taken off the clock, and where it went.
        host.clockTakenBack = [this](std::uint64_t before, std::uint64_t after) {
            if (_journalKeeper)
                _journalKeeper->noteChange(ZRJournalKind::idleRemoved, before, after);
        };
        host.timeBooked = [this](QVTaskNodeData* record, std::uint64_t before,
                                 std::uint64_t after) {
            if (_journalKeeper)
                _journalKeeper->noteChange(ZRJournalKind::idleReceived, before, after, record);
        };
        _idleQuestionController = new ZRIdleQuestionController(std::move(host), this);
    }
    return _idleQuestionController;
}

void VelmoraAppDelegate::setIdleTimeSource(std::unique_ptr<velmora::IdleTimeSource> source)
{
    _idleQuestion()->setIdleTimeSource(std::move(source));
}

velmora::IdleTimeSource* VelmoraAppDelegate::idleTimeSource()
{
    return _idleQuestion()->idleTimeSource();
}

double VelmoraAppDelegate::idleTimeInterval() const
{
    return _idleQuestionController ? _idleQuestionController->idleTimeInterval() : 0;
}

ZRPullDownButton* VelmoraAppDelegate::idleCheckProjectPopUpButton() const
{
    return _idleQuestionController ? _idleQuestionController->projectPopUpButton() : nullptr;
}

void VelmoraAppDelegate::idleCheckSelectProject(QAction* sender)
{
    _idleQuestion()->selectProject(sender);
}

void VelmoraAppDelegate::idleCheck()
{
    _idleQuestion()->check();
}
