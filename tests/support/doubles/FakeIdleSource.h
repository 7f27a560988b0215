#pragma once

#include "IdleTimeSource.h"

namespace velmora {

// A source the tests set by hand: the idle time, whether it is available and whether
// the next queries fail.
class FakeIdleSource : public IdleTimeSource
{
public:
    explicit FakeIdleSource(double idleSeconds = 0.0) : m_idleSeconds(idleSeconds) {}

    void setIdleSeconds(double seconds) { m_idleSeconds = seconds; }
    void setAvailable(bool available) { m_available = available; }
    void setFailing(bool failing) { m_failing = failing; }
    int queryCount() const { return m_queries; }

    QString name() const override { return QStringLiteral("fake"); }
    bool isAvailable() const override { return m_available; }
    std::optional<double> idleSeconds() override
    {
        ++m_queries;
        if (!m_available || m_failing)
            return std::nullopt;
        return m_idleSeconds;
    }

private:
    double m_idleSeconds = 0.0;
    bool m_available = true;
    bool m_failing = false;
    int m_queries = 0;
};

} // namespace velmora
