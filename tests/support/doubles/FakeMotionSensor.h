#pragma once

#include "MotionSensor.h"

#include <QList>

namespace velmora {

// A sensor the tests feed: start() answers as set, and each reading takes the next
// queued sample (nullopt entries are failed readings; an empty queue fails too).
class FakeMotionSensor : public MotionSensor
{
public:
    void setStartResult(bool found) { m_found = found; }
    void queue(const std::optional<MotionSample>& sample) { m_samples.append(sample); }
    int readCount() const { return m_reads; }

    bool start(const LogReceiver& log = LogReceiver()) override
    {
        if (log)
            log(m_found ? QStringLiteral("Using the fake accelerometer.")
                        : QStringLiteral("No accelerometer found."));
        m_started = m_found;
        return m_found;
    }
    QString name() const override { return m_started ? QStringLiteral("fake") : QString(); }
    std::optional<MotionSample> readUncalibratedSample() override
    {
        ++m_reads;
        if (!m_started || m_samples.isEmpty())
            return std::nullopt;
        return m_samples.takeFirst();
    }

private:
    bool m_found = true;
    bool m_started = false;
    int m_reads = 0;
    QList<std::optional<MotionSample>> m_samples;
};

} // namespace velmora
