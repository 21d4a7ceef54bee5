#pragma once

#include <cstdint>

namespace quillo {

/**
 * Which file a name or handle stands for (device and file number), with its size, last
 * modification and last change of its record. Two identities with the same device and number are
 * the same file; a different size or time means it changed. The change time cannot be set by
 * programs, so a rewrite that puts the old modification time back still shows there.
 */
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t number = 0; ///< the inode (on Windows the file index)
    std::uint64_t size = 0;
    std::int64_t modified = 0; ///< nanoseconds since the epoch (Windows: its own ticks)
    std::int64_t changed = 0;  ///< the record's change time (st_ctim; Windows: ChangeTime)

    bool sameFile(const FileIdentity& other) const
    {
        return device == other.device && number == other.number;
    }
    bool operator==(const FileIdentity&) const = default;
};

} // namespace quillo
