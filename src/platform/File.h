#pragma once

#include "FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quillo {

/**
 * An open file, held exclusively for as long as the object lives. Positions move with each
 * transfer, as with a plain file descriptor. Counts are bytes; a negative count is a failure whose
 * code lastError() tells.
 */
class File
{
public:
    /// Returned by copyTo() when the kernel cannot copy between these two files.
    static constexpr std::int64_t kCopyUnsupported = -2;

    virtual ~File() = default;

    /// The size in bytes now, or -1 when it cannot be read.
    virtual std::int64_t size() = 0;

    /// Reads up to n bytes. Returns the count read (0 at the end of the file) or -1.
    virtual std::int64_t read(void* buffer, std::size_t n) = 0;

    /**
     * Reads up to n bytes at `offset` without moving the file's position, so that another thread
     * may read what a transfer has just moved (from the page cache) while the transfer goes on.
     * Returns the count read (0 at the end of the file) or -1.
     */
    virtual std::int64_t readAt(void* buffer, std::size_t n, std::uint64_t offset) = 0;

    /// Writes up to n bytes. Returns the count written (possibly fewer) or -1.
    virtual std::int64_t write(const void* buffer, std::size_t n) = 0;

    /**
     * Copies up to n bytes from this file into target inside the kernel. Returns the count moved
     * (possibly fewer; 0 at the end of this file), -1 on a failure, or kCopyUnsupported when the
     * caller has to move these bytes itself.
     */
    virtual std::int64_t copyTo(File& target, std::size_t n)
    {
        (void)target;
        (void)n;
        return kCopyUnsupported;
    }

    /// Which file this is and its size and modification time now; empty when that cannot be read.
    virtual std::optional<FileIdentity> identity() = 0;

    /// Forces written data onto the medium.
    virtual bool sync() = 0;

    /// Closes the file, reporting a failure of the last writes. A second call does nothing.
    virtual bool close() = 0;

    /// The system's code of the last failure (errno on POSIX, GetLastError on Windows).
    virtual int lastError() const = 0;
};

} // namespace quillo
