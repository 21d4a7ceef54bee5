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
    const auto held = length();
    data.clear();
    slice = false;
    sliceStart = 0;
    size = 0;
    return held;
}

std::uint64_t SimulatedFileSystem::Node::writeAt(std::uint64_t position, const char* bytes,
                                                 std::uint64_t n)
{
    materialise();
    const auto before = data.size();
    const auto end = static_cast<std::size_t>(position + n);
    if (end > data.size())
        data.resize(end);
    std::copy(bytes, bytes + n, data.begin() + static_cast<std::ptrdiff_t>(position));
    return data.size() - before;
}

void SimulatedFileSystem::Node::readAt(std::uint64_t position, char* bytes, std::uint64_t n) const
{
    for (std::uint64_t i = 0; i < n; ++i)
        bytes[i] = slice ? patternByte(sliceStart + position + i)
                         : data[static_cast<std::size_t>(position + i)];
}

} // namespace quillo::test
