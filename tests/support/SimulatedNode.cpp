/*
 * Holds a simulated file's bytes as plain data or as a pattern slice computed on demand, and
 * models a medium that keeps fewer bytes than it claims. Volume::place copies a node's current
 * bytes into a circular cell buffer and records an extent, so it must follow the write it mirrors.
 * readMedium lays those cells back over a caller's buffer, so data that wrapped around reads back
 * overwritten.
 */
#include "SimulatedNode.h"

#include <algorithm>
#include <stdexcept>

namespace quillo::test {

void SimulatedFileSystem::Node::materialise()
{
    if (!slice)
        return;
    if (size > kLargestMaterialised)
        throw std::logic_error("a test mixed data into a huge pattern slice");
    data.resize(static_cast<std::size_t>(size));
    for (std::uint64_t i = 0; i < size; ++i)
        data[static_cast<std::size_t>(i)] = patternByte(sliceStart + i);
    slice = false;
}

std::uint64_t SimulatedFileSystem::Node::truncate()
{
    // Taken before the reset, since length() depends on the slice flag.
    const auto held = length();
    data.clear();
    slice = false;
    sliceStart = 0;
    size = 0;
    extents.clear();
    return held;
}

std::uint64_t SimulatedFileSystem::Node::writeAt(std::uint64_t position, const char* bytes,
                                                 std::uint64_t n)
{
    // A slice is expanded first so that the bytes around the written range keep their pattern
    // values.
    materialise();
    const auto before = data.size();
    // Writing past the end fills the gap with zero bytes: 4 bytes at 12 into a 10-byte file leave
    // bytes 10 and 11 zero and return 6.
    const auto end = static_cast<std::size_t>(position + n);
    if (end > data.size())
        data.resize(end);
    std::copy(bytes, bytes + n, data.begin() + static_cast<std::ptrdiff_t>(position));
    return data.size() - before;
}

void SimulatedFileSystem::Node::readAt(std::uint64_t position, char* bytes, std::uint64_t n) const
{
    // The caller must keep position + n within length(); slice bytes are computed from the slice's
    // pattern offset.
    for (std::uint64_t i = 0; i < n; ++i)
        bytes[i] = slice ? patternByte(sliceStart + position + i)
                         : data[static_cast<std::size_t>(position + i)];
}

void SimulatedFileSystem::Volume::place(Node& node, std::uint64_t offset, std::uint64_t n)
{
    if (!realCapacity || n == 0)
        return;
    std::string bytes(static_cast<std::size_t>(n), '\0');
    node.readAt(offset, bytes.data(), n);
    for (std::uint64_t i = 0; i < n; ++i)
        cells[static_cast<std::size_t>((placed + i) % *realCapacity)] = bytes[i];
    node.extents.push_back({offset, placed, n});
    placed += n;
}

void SimulatedFileSystem::Volume::readMedium(const Node& node, std::uint64_t offset, char* bytes,
                                             std::uint64_t n) const
{
    if (!realCapacity)
        return;
    for (const auto& extent : node.extents) {
        // When the extent misses the requested range, from is not below to and nothing is copied.
        const auto from = std::max(offset, extent.offset);
        const auto to = std::min(offset + n, extent.offset + extent.length);
        // Extents are applied in the order written, so a later one overwrites an earlier one.
        for (auto at = from; at < to; ++at)
            bytes[at - offset] = cells[static_cast<std::size_t>(
                (extent.address + at - extent.offset) % *realCapacity)];
    }
}

} // namespace quillo::test
