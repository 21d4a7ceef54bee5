#pragma once

#include <stdexcept>

namespace quillo {

/**
 * A failed file output, carrying the classic input/output error code: 2 "File not found",
 * 3 "Invalid filename", 4 "Too many open files", 5 "File access denied", 80 "File exists", 101
 * "Disk full", and "I/O error N" for any other code N.
 */
class InOutError : public std::runtime_error
{
public:
    explicit InOutError(int code);

    int code() const { return m_code; }

    /// The error code for a failure the system reported with `systemError` (errno on POSIX).
    static int codeForSystemError(int systemError);

private:
    int m_code;
};

} // namespace quillo
