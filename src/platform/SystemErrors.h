#pragma once

#include <cerrno>

namespace quillo {

/// True when a system error code says that another program holds the file: a lock refused on
/// POSIX, a sharing violation on Windows.
inline bool isHeldByAnotherProgram(int systemError)
{
#ifdef _WIN32
    constexpr int kSharingViolation = 32; // ERROR_SHARING_VIOLATION
    constexpr int kLockViolation = 33;    // ERROR_LOCK_VIOLATION
    return systemError == kSharingViolation || systemError == kLockViolation;
#else
    return systemError == EBUSY;
#endif
}

} // namespace quillo
