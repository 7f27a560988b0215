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
    _work();
    _running = false;
}
