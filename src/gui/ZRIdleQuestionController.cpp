#include "ZRIdleQuestionController.h"

#include "IdleTimeSourceFactory.h"
#include "PlatformServices.h"
#include "QVTaskLibrary.h"
#include "QVTaskMenu.h"
#include "QVTaskNodeData.h"
#include "SettingsStore.h"
#include "SystemLog.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"
#include "ZRIdleCheck.h"
#include "ZRPullDownButton.h"
#include "ZRWaitingOperation.h"

#include <QAction>
#include <QMenu>

#include <limits>

#include <time.h>

namespace {
// Milliseconds of a clock that keeps counting while the machine sleeps.
std::int64_t bootTimeMs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QString minutesText(long long minutes)
{
    return minutes == 1 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(minutes);
}
} // namespace

ZRIdleQuestionController::ZRIdleQuestionController(Host host, QObject* parent)
    : QObject(parent), _host(std::move(host))
{
}

ZRIdleQuestionController::~ZRIdleQuestionController() = default;

void ZRIdleQuestionController::setIdleTimeSource(std::unique_ptr<velmora::IdleTimeSource> source)
{
    _idleTimeSource = std::move(source);
    _idleTimeSourceChosen = true;
}

velmora::IdleTimeSource* ZRIdleQuestionController::idleTimeSource()
{
    if (!_idleTimeSourceChosen) {
        velmora::IdleTimeSourceFactory::Choice choice = velmora::IdleTimeSourceFactory::create();
        // Without a source the idle question is never asked; the log says why.
        velmora::systemLog(QStringLiteral("Idle time source: ") + choice.reason);
        _idleTimeSource = std::move(choice.backend);
        _idleTimeSourceChosen = true;
    }
    return _idleTimeSource.get();
}

void ZRIdleQuestionController::selectProject(QAction* sender)
{
    if (sender && _projectPopUpButton)
        _projectPopUpButton->setTitle(QVTaskMenu::projectName(sender));
}

void ZRIdleQuestionController::check()
{
    // A question or a post already waits for an answer; the idle time is asked about
    // once that is over (it is measured afresh then).
    if (ZRWaitingOperation::isRunning())
        return;
    const double limit = ZRIdleCheck::limitFromIdleTime(
        velmora::SettingsStore::defaults().value(QVIdleTimeDefaultsKey));
    if (limit == 0) { // switched off: nothing to ask, so nothing to measure
        _idleTimeInterval = 0;
        _schedule.reset();
        return;
    }
    const std::int64_t now = bootTimeMs();
    if (!_schedule.isDue(now, limit))
        return;
    velmora::IdleTimeSource* source = idleTimeSource();
    const std::optional<double> measured = source ? source->idleSeconds() : std::nullopt;
    // No answer this time is not "the user came back": skip the check and keep the
    // previous sample for the next one.
    if (!measured)
        return;
    const double idle = *measured;
    _schedule.sampled(now, idle);

    if (!_schedule.followsRest() &&
        ZRIdleCheck::shouldOfferDialog(limit, idle, _idleTimeInterval, ZRHeartbeat::isBeating()))
        _apply(_ask(limit));
    _idleTimeInterval = idle;
}

ZRIdleQuestionController::Answer ZRIdleQuestionController::_ask(double limit)
{
    const QString currentName = _host.currentProjectName();
    auto* chooser = new ZRPullDownButton;
    chooser->setObjectName(QStringLiteral("idleCheckProjectPopUpButton"));
    chooser->setFixedWidth(340);
    chooser->setPullDownMenu(QVTaskMenu::menuFromNode(
        QVTaskLibrary::sharedLibrary().rootNode(), [this](QAction* item) { selectProject(item); },
        currentName));
    chooser->setTitle(currentName.isNull() ? QString(QLatin1String("")) : currentName);
    _projectPopUpButton = chooser;

    const ZRWaitingOperation waiting(QStringLiteral("asking about the idle time"));
    velmora::Alert alert;
    alert.messageText =
        QStringLiteral("Your computer has been idle for more than %1. Would you like "
                       "to move the timer back the idle time or add it to selected project?")
            .arg(minutesText(ZRIdleCheck::wholeMinutes(limit)));
    alert.informativeText = QStringLiteral("Your computer has been idle for %1.")
                                .arg(minutesText(ZRIdleCheck::wholeMinutes(_idleTimeInterval)));
    alert.defaultButton = QStringLiteral("Move Timer Back");
    alert.alternateButton = QStringLiteral("Add Time To Selected Project");
    alert.otherButton = QString();
    alert.accessoryView = chooser;
    const velmora::AlertAnswer answer = velmora::PlatformServices::current().alerts().run(alert);

    Answer result;
    result.moveBack = answer.response == velmora::AlertResponse::Default;
    result.chosenProject =
        _projectPopUpButton ? _projectPopUpButton->title() : QString(QLatin1String(""));
    delete _projectPopUpButton;
    _projectPopUpButton = nullptr;
    return result;
}

void ZRIdleQuestionController::_apply(const Answer& answer)
{
    // Booking the time to the project it is already in changes nothing.
    if (!answer.moveBack && answer.chosenProject == _host.currentProjectName())
        return;
    if (!ZRHeartbeat::stop())
        return;
    const std::uint64_t before = ZRHeartbeat::currentTime();
    const std::uint64_t after =
        ZRIdleCheck::timeLessIdle(before, ZRIdleCheck::wholeSeconds(_idleTimeInterval));
    ZRHeartbeat::setCurrentTime(after);
    if (_host.clockTakenBack)
        _host.clockTakenBack(before, after);
    ZRHeartbeat::start();
    if (!answer.moveBack) {
        // The other project gains what the clock lost, no more.
        if (QVTaskNodeData* record =
                QVTaskLibrary::sharedLibrary().nodeDataForTaskName(answer.chosenProject)) {
            const std::uint64_t moved = before - after;
            const std::uint64_t had = record->seconds();
            const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - had;
            record->setSeconds(had + std::min(moved, room));
            if (_host.timeBooked)
                _host.timeBooked(record, had, record->seconds());
        }
    }
    _host.saveTimes(); // both projects' times, as they now stand
}
