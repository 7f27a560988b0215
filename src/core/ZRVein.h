#pragma once

#include <QString>

#include <optional>

// An observer of the clock. It receives the time text on every tick, or nothing
// when there is no time to show (after a reset).
class ZRVein
{
public:
    virtual ~ZRVein() = default;
    virtual void heartbeat(const std::optional<QString>& timeText) = 0;
};
