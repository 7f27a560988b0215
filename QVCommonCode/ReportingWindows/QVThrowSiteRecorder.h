#pragma once

#include <cstddef>
#include <typeinfo>
#include <vector>

// Remembers the call stack of the last few exceptions thrown on each thread, taken
// inside the C++ runtime's throw (its __cxa_throw is wrapped), so that a handler further
// up can still show where an exception came from after the throwing frames are gone.
// Nothing is recorded until recording is switched on.
class QVThrowSiteRecorder
{
public:
    static void setRecording(bool on);
    static bool isRecording();

    // The stack recorded for the exception object at this address (for a class type,
    // the address of its complete object); without an address, the most recent throw
    // of this type. Innermost first, starting with the function that threw. Empty when
    // no such throw was recorded on this thread.
    static std::vector<void*> framesFor(const void* exceptionObject, const std::type_info* type);
};
