/*
 * Copies the exception's texts and records the call stack at construction, trimmed so that it
 * starts at the constructing function.
 */
#include "QVException.h"

#include <execinfo.h>

#include <algorithm>

QVException::QVException(const QString& name, const QString& reason, const QVariantMap& userInfo)
    : _name(name), _reason(reason), _userInfo(userInfo), _what(reason.toUtf8())
{
    // The stack starts with whoever constructed the exception, not this constructor.
    void* const constructor = __builtin_return_address(0);
    // Four spare entries make up for the inner frames dropped below.
    void* frames[MaximumDepth + 4];
    const int depth = ::backtrace(frames, static_cast<int>(MaximumDepth + 4));
    int first = 0;
    while (first < depth && frames[first] != constructor)
        ++first;
    // The return address was not found, so only the innermost frame is dropped.
    if (first == depth)
        first = depth > 0 ? 1 : 0;
    _depth = std::min(static_cast<std::size_t>(depth - first), MaximumDepth);
    std::copy(frames + first, frames + first + _depth, _frames.begin());
}
