#pragma once

#include "MotionSensor.h"

#include <QList>

namespace velmora {

// A sensor the tests feed: start() answers as set, and each reading takes the next
// queued sample (nullopt entries are failed readings; an empty queue fails too).
class FakeMotionSensor : public MotionSensor
{
public:
    void setStartResult(bool found) { _found = found; }
    void queue(const std::optional<MotionSample>& sample) { _samples.append(sample); }
    int readCount() const { return _reads; }

    bool start(const LogReceiver& log = LogReceiver()) override
    {
        if (log)
            log(_found ? QStringLiteral("Using the fake accelerometer.")
                       : QStringLiteral("No accelerometer found."));
        _started = _found;
        return _found;
    }
    QString name() const override { return _started ? QStringLiteral("fake") : QString(); }
    std::optional<MotionSample> readUncalibratedSample() override
    {
        ++_reads;
        if (!_started || _samples.isEmpty())
            return std::nullopt;
        return _samples.takeFirst();
    }

private:
    bool _found = true;
    bool _started = false;
    int _reads = 0;
    QList<std::optional<MotionSample>> _samples;
};

} // namespace velmora
