/*
 * Two triggers meet in _write: the clock's tick, which counts towards a buffered write, and the
 * notifier's heartbeatChanged, which asks for a synced one. Both save the project name given by
 * the callback together with the clock's seconds and running state. finish() shuts both paths for
 * good.
 */
#include "ZRRecoveryKeeper.h"

#include "SystemLog.h"
#include "ZRHeartbeat.h"
#include "ZRNotifier.h"
#include "ZRRecoveryRecord.h"

ZRRecoveryKeeper::ZRRecoveryKeeper(NameProvider currentProjectName, QObject* parent)
    : QObject(parent), _currentProjectName(std::move(currentProjectName))
{
    ZRHeartbeat::sharedHeartbeat().addVein(this);
    connect(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::heartbeatChanged, this,
            &ZRRecoveryKeeper::writeNow);
}

void ZRRecoveryKeeper::heartbeat(const std::optional<QString>&)
{
    if (!ZRHeartbeat::isBeating())
        return;
    if (++_ticksSinceWrite >= kSecondsBetweenWrites)
        _write(ZRRecoveryRecord::Durability::Buffered);
}

void ZRRecoveryKeeper::writeNow()
{
    _write(ZRRecoveryRecord::Durability::Synced);
}

void ZRRecoveryKeeper::_write(ZRRecoveryRecord::Durability durability)
{
    // Reset before the early returns, so a skipped or failed write waits for 30 more ticks instead
    // of being tried on the next one.
    _ticksSinceWrite = 0;
    if (_finished)
        return;
    const QString name = _currentProjectName();
    if (name.isEmpty())
        return;
    if (!ZRRecoveryRecord::write({name, ZRHeartbeat::currentTime(), ZRHeartbeat::isBeating()},
                                 durability))
        velmora::systemLog(QStringLiteral("The recovery record could not be written to ") +
                           ZRRecoveryRecord::filePath());
}

void ZRRecoveryKeeper::finish()
{
    // Set before the removal, so a later tick or heartbeatChanged cannot bring the record back.
    _finished = true;
    ZRRecoveryRecord::remove();
}
