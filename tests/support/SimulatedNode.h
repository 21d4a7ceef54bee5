#pragma once

#include "SimulatedFileSystem.h"

#include <cstdint>
#include <string>

namespace quillo::test {

/**
 * One entry of the simulated disk: a folder, a file, a symbolic link or some other thing. A file's
 * bytes are either held in `data` or, for a pattern slice, computed from its first pattern offset,
 * so that files of many gigabytes need no memory.
 */
struct SimulatedFileSystem::Node
{
    /// Pattern slices are materialised only up to this size, which a test can hold in memory.
    static constexpr std::uint64_t kLargestMaterialised = std::uint64_t{256} << 20;

    EntryKind kind = EntryKind::File;
    std::string data;
    bool slice = false; ///< the bytes are patternByte(sliceStart + i) for i < size
    std::uint64_t sliceStart = 0;
    std::uint64_t size = 0;
    std::string linkTarget; ///< for a link: where it points, relative to its folder or absolute
    std::uint64_t number = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0; ///< moves with `modified` and with changes of the record alone
    bool held = false;
    bool heldByOther = false;
    bool executable = false; ///< makeExecutable() was called on it

    std::uint64_t length() const { return slice ? size : data.size(); }

    /// Turns a pattern slice into plain bytes (for files a test can hold in memory).
    void materialise();

    /// Empties the file; returns the bytes it held.
    std::uint64_t truncate();

    /// Writes bytes at a position, growing the file; returns the growth in bytes.
    std::uint64_t writeAt(std::uint64_t position, const char* bytes, std::uint64_t n);

    void readAt(std::uint64_t position, char* bytes, std::uint64_t n) const;
};

/** One medium: its kind, its free bytes and its entries by path inside it ("" is its root). */
struct SimulatedFileSystem::Volume
{
    DriveKind kind = DriveKind::Fixed;
    std::uint64_t free = kUnlimited;
    std::uint64_t device = 0;
    bool coarseTimes = false; ///< FAT or exFAT
    std::map<std::string, std::shared_ptr<Node>> nodes;
};

} // namespace quillo::test
