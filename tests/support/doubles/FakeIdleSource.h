#pragma once

#include "IdleTimeSource.h"

namespace velmora {

// A source the tests set by hand: the idle time, whether it is available and whether
// the next queries fail.
class FakeIdleSource : public IdleTimeSource
{
public:
    explicit FakeIdleSource(double idleSeconds = 0.0) : _idleSeconds(idleSeconds) {}

    void setIdleSeconds(double seconds) { _idleSeconds = seconds; }
    void setAvailable(bool available) { _available = available; }
    void setFailing(bool failing) { _failing = failing; }
    int queryCount() const { return _queries; }

    QString name() const override { return QStringLiteral("fake"); }
    bool isAvailable() const override { return _available; }
    std::optional<double> idleSeconds() override
    {
        ++_queries;
        if (!_available || _failing)
            return std::nullopt;
        return _idleSeconds;
    }

private:
    double _idleSeconds = 0.0;
    bool _available = true;
    bool _failing = false;
    int _queries = 0;
};

} // namespace velmora
