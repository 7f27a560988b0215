#pragma once

#include <QVariant>

#include <cstdint>

// The arithmetic of the idle check: the limit from the "IdleTime" setting, the decision
// whether to ask the user about the time spent away, and the clock's time less the idle
// time. No state: the caller keeps the previous sample.
class ZRIdleCheck
{
public:
    // The limit when "IdleTime" is not set: five minutes.
    static constexpr double defaultLimit = 300.0;

    // "IdleTime" holds minutes, read in single precision. 0 switches the check off, and
    // so do a negative or non-numeric value (answered as 0).
    static double limitFromIdleTime(const QVariant& minutes);

    // Ask when the check is on, the idle time jumped by more than two seconds since the
    // previous sample, that sample was already past the limit, and the clock runs: the
    // user was away for longer than the limit and is back now.
    static bool shouldOfferDialog(double limit, double idle, double previousIdle,
                                  bool clockRunning);

    // Whole seconds of an idle interval (truncated; nothing for a negative or unreadable
    // interval, the largest count for one beyond range).
    static std::uint64_t wholeSeconds(double interval);
    // Whole minutes of a number of seconds, as the dialog's texts show them.
    static int wholeMinutes(double seconds);

    // The time less the idle time, stopping at zero: a clock that ran for less than the
    // idle time (started by a shake, say) loses only what it has.
    static std::uint64_t timeLessIdle(std::uint64_t time, std::uint64_t idleSeconds);
};
