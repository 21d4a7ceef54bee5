#pragma once

#include "SystemErrors.h"

#include <cerrno>

/**
 * The system codes the tests plant and expect, by meaning: errno on POSIX, GetLastError() codes on
 * Windows, so that the simulated disk fails the way the platform's own file system would and the
 * engines read its codes as they read the system's.
 */
namespace quillo::test::code {

using syscode::kIoError;
using syscode::kNameTooLong;
using syscode::kNoMemory;

#ifdef _WIN32
inline constexpr int kNotFound = 2;     // ERROR_FILE_NOT_FOUND
inline constexpr int kTooManyFiles = 4; // ERROR_TOO_MANY_OPEN_FILES
inline constexpr int kAccessDenied = 5; // ERROR_ACCESS_DENIED
inline constexpr int kNotPermitted = 5; // Windows tells no refusal by rights from others
inline constexpr int kIsFolder = 5;     // opening a folder as a file is refused access
inline constexpr int kBadHandle = 6;    // ERROR_INVALID_HANDLE
inline constexpr int kCrossDevice = 17; // ERROR_NOT_SAME_DEVICE
inline constexpr int kReadOnly = 19;    // ERROR_WRITE_PROTECT
inline constexpr int kBusy = 32;        // ERROR_SHARING_VIOLATION
inline constexpr int kExists = 80;      // ERROR_FILE_EXISTS
inline constexpr int kInvalid = 87;     // ERROR_INVALID_PARAMETER
inline constexpr int kNoSpace = 112;    // ERROR_DISK_FULL
inline constexpr int kLoop = 1921;      // ERROR_CANT_RESOLVE_FILENAME
#else
inline constexpr int kNotFound = ENOENT;
inline constexpr int kTooManyFiles = EMFILE;
inline constexpr int kAccessDenied = EACCES;
inline constexpr int kNotPermitted = EPERM;
inline constexpr int kIsFolder = EISDIR;
inline constexpr int kBadHandle = EBADF;
inline constexpr int kCrossDevice = EXDEV;
inline constexpr int kReadOnly = EROFS;
inline constexpr int kBusy = EBUSY;
inline constexpr int kExists = EEXIST;
inline constexpr int kInvalid = EINVAL;
inline constexpr int kNoSpace = ENOSPC;
inline constexpr int kLoop = ELOOP;
#endif

} // namespace quillo::test::code
