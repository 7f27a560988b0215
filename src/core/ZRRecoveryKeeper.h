#pragma once

#include "ZRVein.h"

#include <QObject>

#include <functional>

// Keeps the recovery record up to date: at every start and stop of the clock, and
// every 30 seconds while it runs. It rides on the clock's own tick.
class ZRRecoveryKeeper : public QObject, public ZRVein
{
    Q_OBJECT
public:
    using NameProvider = std::function<QString()>;
    explicit ZRRecoveryKeeper(NameProvider currentProjectName, QObject* parent = nullptr);

    void heartbeat(const std::optional<QString>& timeText) override;
    void writeNow();
    // A clean end: the record goes, and nothing is written any more.
    void finish();

    static constexpr int kSecondsBetweenWrites = 30;

private:
    NameProvider _currentProjectName;
    int _ticksSinceWrite = 0;
    bool _finished = false;
};
