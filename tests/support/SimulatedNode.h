#pragma once

#include "SimulatedFileSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

    /** A stretch of the file as a medium of fake capacity laid it down (see Volume). */
    struct Extent
    {
        std::uint64_t offset = 0;  ///< in the file
        std::uint64_t address = 0; ///< on the medium, before wrapping around
        std::uint64_t length = 0;
    };
    std::vector<Extent> extents; ///< in the order written: a later one covers an earlier one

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

    /// A medium that claims more room than it has: it keeps only this many bytes, and whatever is
    /// written past them wraps around over what it stored first (see setFakeCapacity()).
    std::optional<std::uint64_t> realCapacity;
    std::string cells;        ///< what the medium holds, realCapacity bytes
    std::uint64_t placed = 0; ///< bytes written to it so far

    /// Lays the n bytes of `node` at `offset`, as they are now, onto the medium.
    void place(Node& node, std::uint64_t offset, std::uint64_t n);
    /// Puts what the medium holds for n bytes of `node` at `offset` over `bytes`.
    void readMedium(const Node& node, std::uint64_t offset, char* bytes, std::uint64_t n) const;
};

} // namespace quillo::test
