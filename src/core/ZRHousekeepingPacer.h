#pragma once

#include "ZRVein.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;

// Paces the once-a-second housekeeping (idle and shake checks) so that it shares the
// clock's wake-up: while the clock runs the housekeeping rides on the clock's tick and
// its own timer rests; while the clock is stopped its own timer drives it. A vein of the
// clock; the time texts that arrive between ticks (a time set by hand) do not count.
class ZRHousekeepingPacer : public QObject, public ZRVein
{
    Q_OBJECT
public:
    // `ownTimer` (not owned) already runs the housekeeping when it fires; `work` is what
    // the clock's tick runs instead.
    ZRHousekeepingPacer(QTimer* ownTimer, std::function<void()> work, QObject* parent = nullptr);

    void heartbeat(const std::optional<QString>& timeText) override;

    // Runs closer together than this are not housekeeping ticks but time changes.
    static constexpr qint64 minimumSpacingMs = 900;

private:
    void _clockStartedOrStopped();

    QPointer<QTimer> _ownTimer;
    std::function<void()> _work;
    QElapsedTimer _sinceLastRun;
    bool _beating = false;
    bool _running = false;
};
