#pragma once

#include <cstdint>
#include <memory>

namespace quillo {

class File;

/**
 * Moves exact byte counts from one file to another: inside the kernel where it can, otherwise
 * through a buffer of the step size, allocated on first need and kept until the mover goes. Both
 * paths take the same steps from the caller, so progress and piece boundaries do not depend on the
 * path taken. One mover serves one piece.
 */
class ByteMover
{
public:
    explicit ByteMover(std::uint64_t bufferSize);

    /**
     * Moves exactly n bytes (n ≤ the buffer size). False on a failure, when the buffer cannot be
     * allocated, or when the source ends before n bytes.
     */
    bool move(File& source, File& target, std::uint64_t n);

private:
    bool moveThroughBuffer(File& source, File& target, std::uint64_t n);

    std::uint64_t m_bufferSize;
    std::unique_ptr<char[]> m_buffer;
    bool m_kernelCopy = true;
};

} // namespace quillo
