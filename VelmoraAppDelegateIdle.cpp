// The idle question's ties to the controller: its checks run on the housekeeping tick,
// and what it books is saved like every other change of a project's time.

#include "VelmoraAppDelegate.h"

#include "ZRIdleQuestionController.h"
#include "ZRPullDownButton.h"
#include "ZRRecoveryKeeper.h"

ZRIdleQuestionController* VelmoraAppDelegate::_idleQuestion()
{
    if (!_idleQuestionController)
        _idleQuestionController = new ZRIdleQuestionController({[] { return nameOfCurrentTask(); },
                                                                [this] {
                                                                    _saveCurrentTime();
                                                                    if (_recoveryKeeper)
                                                                        _recoveryKeeper->writeNow();
                                                                }},
                                                               this);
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
