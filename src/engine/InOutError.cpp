/*
 * Maps a system failure code to a classic input/output code, and gives each such code its message
 * text. The constructor stores the code and takes its text from textFor.
 */
#include "InOutError.h"

#include <cerrno>
#include <string>

namespace quillo {

namespace {

std::string textFor(int code)
{
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 80:
        return "File exists";
    case 101:
        return "Disk full";
    default:
        // Any code without a text of its own, including a shifted system code, is shown by its
        // number.
        return "I/O error " + std::to_string(code);
    }
}

} // namespace

InOutError::InOutError(int code) : std::runtime_error(textFor(code)), m_code(code) {}

int InOutError::codeForSystemError(int systemError)
{
#ifdef _WIN32
    switch (systemError) {
    case 112: // ERROR_DISK_FULL
    case 39:  // ERROR_HANDLE_DISK_FULL
        return 101;
    case 123: // ERROR_INVALID_NAME
    case 206: // ERROR_FILENAME_EXCED_RANGE
        return 3;
    case 183: // ERROR_ALREADY_EXISTS
        return 80;
    case 32: // ERROR_SHARING_VIOLATION
    case 19: // ERROR_WRITE_PROTECT
        return 5;
    default:
        // On Windows, an unlisted code passes through unchanged, so it can fall on a classic code
        // and take that code's text.
        return systemError;
    }
#else
    // For example, ENOSPC becomes 101, which is shown as "Disk full".
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return 2;
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case EISDIR:
    case ETXTBSY:
        return 5;
    case EEXIST:
        return 80;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 101;
    // For example, an errno of 7 becomes 1007, which is shown as "I/O error 1007".
    default:
        // Keep other codes clear of the ones above, which have texts of their own.
        return systemError + 1000;
    }
#endif
}

} // namespace quillo
