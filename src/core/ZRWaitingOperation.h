#pragma once

#include <QString>

// What the program is in the middle of while it waits: for a service's answer, the
// keyring, the administrator's password or the user's answer to a question. The event
// loop keeps running meanwhile (repaints, session-bus calls, timers), and a change of
// the clock or the current project made then would be undone or doubled when the
// waiting operation carries on; so such changes are refused until it has ended.
//
// An instance marks one operation for as long as it lives; operations nest (a post
// that resets the time afterwards), and the outermost one names what is going on.
class ZRWaitingOperation
{
public:
    // `description` completes "Velmora is busy ...", e.g. "posting the time to Harvest".
    explicit ZRWaitingOperation(const QString& description);
    ~ZRWaitingOperation();
    ZRWaitingOperation(const ZRWaitingOperation&) = delete;
    ZRWaitingOperation& operator=(const ZRWaitingOperation&) = delete;

    static bool isRunning();
    static QString description();
    // What a refused request is told.
    static QString refusal();

private:
    bool _outermost;
};
