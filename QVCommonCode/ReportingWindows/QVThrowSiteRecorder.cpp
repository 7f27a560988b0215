#include "QVThrowSiteRecorder.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

constexpr int MaximumDepth = 64;
constexpr int RememberedThrows = 8;

struct ThrowSite
{
    const void* object = nullptr;
    const std::type_info* type = nullptr;
    int depth = 0;
    void* frames[MaximumDepth];
};

// Plain data, so every thread's copy starts zeroed without a constructor.
struct ThrowSiteRing
{
    ThrowSite sites[RememberedThrows];
    unsigned next = 0;
};

thread_local ThrowSiteRing t_ring;
std::atomic<bool> g_recording{false};

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

CxaThrow realCxaThrow()
{
    static const CxaThrow real = reinterpret_cast<CxaThrow>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    return real;
}

// thrower: the return address into the function that threw; the stack starts there.
void record(void* object, std::type_info* type, void* thrower)
{
    ThrowSite& site = t_ring.sites[t_ring.next % RememberedThrows];
    void* frames[MaximumDepth + 4];
    const int depth = ::backtrace(frames, MaximumDepth + 4);
    int first = 0;
    while (first < depth && frames[first] != thrower)
        ++first;
    if (first == depth)
        first = 0;
    site.depth = std::min(depth - first, MaximumDepth);
    std::copy(frames + first, frames + first + site.depth, site.frames);
    site.object = object;
    site.type = type;
    ++t_ring.next;
}

} // namespace

// Every throw in the process passes through here (the program's definition takes
// precedence over the runtime's), then goes on to the runtime's own.
extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type,
                                         void (*destructor)(void*))
{
    const CxaThrow real = realCxaThrow();
    if (!real)
        std::abort();
    if (g_recording.load(std::memory_order_relaxed))
        record(object, type, __builtin_return_address(0));
    real(object, type, destructor);
    __builtin_unreachable();
}

void QVThrowSiteRecorder::setRecording(bool on)
{
    if (on) {
        // Resolve the runtime's throw and load the unwinder now rather than during a throw.
        realCxaThrow();
        void* frame[1];
        ::backtrace(frame, 1);
    }
    g_recording.store(on, std::memory_order_relaxed);
}

bool QVThrowSiteRecorder::isRecording()
{
    return g_recording.load(std::memory_order_relaxed);
}

std::vector<void*> QVThrowSiteRecorder::framesFor(const void* exceptionObject,
                                                  const std::type_info* type)
{
    // Newest first: an address may have been used by an earlier, finished exception.
    for (unsigned back = 1; back <= RememberedThrows && back <= t_ring.next; ++back) {
        const ThrowSite& site = t_ring.sites[(t_ring.next - back) % RememberedThrows];
        const bool matches = exceptionObject ? site.object == exceptionObject
                                             : type && site.type && *site.type == *type;
        if (matches)
            return std::vector<void*>(site.frames, site.frames + site.depth);
    }
    return {};
}
