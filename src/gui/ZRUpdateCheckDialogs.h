#pragma once

class QObject;

// What the user sees of the update check: the check on request, which always answers,
// and the quiet check at start, which speaks only when there is news.
class ZRUpdateCheckDialogs
{
public:
    static void checkNow();
    // Once the program is up (run on `context`'s thread), when the settings ask for it.
    static void checkAtStart(QObject* context);
};
