#pragma once

#include "ZRRecoveryRecord.h"
#include "ZRVein.h"

#include <QObject>

#include <functional>

// Keeps the recovery record up to date: at every start and stop of the clock (synced to
// the disk), and every 30 seconds while it runs (buffered). It rides on the clock's tick.
class ZRRecoveryKeeper : public QObject, public ZRVein
{
    Q_OBJECT
public:
    using NameProvider = std::function<QString()>;
    explicit ZRRecoveryKeeper(NameProvider currentProjectName, QObject* parent = nullptr);

    void heartbeat(const std::optional<QString>& timeText) override;
    // Now, and on the disk before it returns (at a start, a stop, a change by hand).
    void writeNow();
    // A clean end: the record goes, and nothing is written any more.
    void finish();

    static constexpr int kSecondsBetweenWrites = 30;

private:
    void _write(ZRRecoveryRecord::Durability durability);

    NameProvider _currentProjectName;
    int _ticksSinceWrite = 0;
    bool _finished = false;
};
