#pragma once

#include <cerrno>
#include <string>

/**
 * The few system codes the program acts on or reports itself, as File::lastError() and
 * FileSystem::lastError() give them: errno on POSIX, GetLastError() on Windows.
 */
namespace quillo::syscode {

#ifdef _WIN32
inline constexpr int kNoMemory = 8;      // ERROR_NOT_ENOUGH_MEMORY
inline constexpr int kIoError = 1117;    // ERROR_IO_DEVICE
inline constexpr int kNameTooLong = 206; // ERROR_FILENAME_EXCED_RANGE
#else
inline constexpr int kNoMemory = ENOMEM;
inline constexpr int kIoError = EIO;
inline constexpr int kNameTooLong = ENAMETOOLONG;
#endif

/// Nothing may be written there at all: no permission, or a read-only medium.
inline bool meansWriteRefused(int code)
{
#ifdef _WIN32
    constexpr int kAccessDenied = 5;  // ERROR_ACCESS_DENIED
    constexpr int kWriteProtect = 19; // ERROR_WRITE_PROTECT
    return code == kAccessDenied || code == kWriteProtect;
#else
    return code == EACCES || code == EPERM || code == EROFS;
#endif
}

/// Another program holds the file: a lock refused on POSIX, a sharing violation on Windows.
inline bool meansHeldByAnotherProgram(int code)
{
#ifdef _WIN32
    constexpr int kSharingViolation = 32; // ERROR_SHARING_VIOLATION
    constexpr int kLockViolation = 33;    // ERROR_LOCK_VIOLATION
    return code == kSharingViolation || code == kLockViolation;
#else
    return code == EBUSY;
#endif
}

/// The system's own words for `code` ("Access denied"), in UTF-8 and without a final full stop.
std::string message(int code);

} // namespace quillo::syscode
