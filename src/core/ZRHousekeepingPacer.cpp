#include "ZRHousekeepingPacer.h"

#include "ZRHeartbeat.h"
#include "ZRNotifier.h"

#include <QTimer>

ZRHousekeepingPacer::ZRHousekeepingPacer(QTimer* ownTimer, std::function<void()> work,
                                         QObject* parent)
    : QObject(parent), _ownTimer(ownTimer), _work(std::move(work))
{
    connect(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::heartbeatChanged, this,
            &ZRHousekeepingPacer::_clockStartedOrStopped);
    ZRHeartbeat::sharedHeartbeat().addVein(this);
    _clockStartedOrStopped();
}

void ZRHousekeepingPacer::_clockStartedOrStopped()
{
    // The clock tells its veins before it says it started: that text is no tick.
    _beating = ZRHeartbeat::isBeating();
    if (_beating)
        _sinceLastRun.start();
    if (!_ownTimer)
        return;
    if (_beating && _ownTimer->isActive())
        _ownTimer->stop();
    else if (!_beating && !_ownTimer->isActive())
        _ownTimer->start();
}

void ZRHousekeepingPacer::heartbeat(const std::optional<QString>&)
{
    if (!_beating || !ZRHeartbeat::isBeating() || !_work || _running)
        return;
    if (_sinceLastRun.isValid() && _sinceLastRun.elapsed() < minimumSpacingMs)
        return;
    _sinceLastRun.start();
    _running = true; // the work may set the time, which comes back here
    // Once the clock's tick is over, in the same wake-up: the work may wait for the
    // user (the idle question), and a timer does not fire again while its own tick
    // is still running, so the clock would stand still as long as the question is open.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _work();
            _running = false;
        },
        Qt::QueuedConnection);
}
