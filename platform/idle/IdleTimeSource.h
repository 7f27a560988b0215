#pragma once

#include <QString>

#include <optional>

namespace velmora {

// How long the user has left every input device alone. One implementation per way a
// desktop answers that question; IdleTimeSourceFactory picks the one that works here.
class IdleTimeSource
{
public:
    virtual ~IdleTimeSource() = default;

    // Which source this is, for the log and the factory's reason.
    virtual QString name() const = 0;

    // The source answered when it was set up. A source that is not available answers
    // nullopt from idleSeconds().
    virtual bool isAvailable() const = 0;

    // Seconds since the last keyboard, pointer or touch input; nullopt when the query
    // failed this time (display gone, service did not answer). Callers skip the idle
    // check for a failed query instead of reading it as "the user just came back".
    virtual std::optional<double> idleSeconds() = 0;
};

} // namespace velmora
