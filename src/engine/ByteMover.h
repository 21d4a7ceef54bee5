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
    /// Where a move stopped and the system's code for why.
    struct Failure
    {
        enum class Side
        {
            Source, ///< reading failed, or the source ended early (code EngineError::kEndedEarly)
            Target, ///< writing failed
            Memory, ///< the buffer could not be had (code syscode::kNoMemory)
        };
        Side side = Side::Source;
        int code = 0;
    };

    explicit ByteMover(std::uint64_t bufferSize);

    /**
     * Moves exactly n bytes (n ≤ the buffer size). False on a failure, when the buffer cannot be
     * allocated, or when the source ends before n bytes; failure() then says which.
     */
    bool move(File& source, File& target, std::uint64_t n);

    /// Why the last move() returned false.
    const Failure& failure() const { return m_failure; }

private:
    bool moveThroughBuffer(File& source, File& target, std::uint64_t n);
    bool writeAll(File& target, const char* data, std::uint64_t n);
    bool fail(Failure::Side side, int code);

    std::uint64_t m_bufferSize;
    std::unique_ptr<char[]> m_buffer;
    bool m_kernelCopy = true;
    Failure m_failure;
};

} // namespace quillo
