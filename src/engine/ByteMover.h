#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace quillo {

class File;

/**
 * Moves one piece from one file to another: inside the kernel where it can, otherwise through a
 * buffer of the step size, allocated on first need and kept until the mover goes. The piece is
 * taken in steps of the step size, the last one shorter, and the caller hears of every step once
 * all its bytes have arrived, whichever path they took: progress, hashing and piece boundaries
 * do not depend on the path.
 *
 * The kernel's calls need not follow the steps. When the piece starts at a multiple of
 * kKernelAlignment in both files, every call starts and ends on such a multiple (only the
 * piece's end may fall between two), running on from a step's end to the next one: btrfs and
 * XFS then share the extents instead of copying the bytes, which they do only for calls aligned
 * to their blocks. A piece that starts anywhere else takes one call per step.
 */
class ByteMover
{
public:
    /// A multiple of every block size in use, so that aligned calls suit any file system.
    static constexpr std::uint64_t kKernelAlignment = std::uint64_t{64} * 1024;

    /// Where a move stopped and the system's code for why.
    struct Failure
    {
        enum class Side
        {
            Source,  ///< reading failed, or the source ended early (code EngineError::kEndedEarly)
            Target,  ///< writing failed
            Memory,  ///< the buffer could not be had (code syscode::kNoMemory)
            Stopped, ///< the step handler returned false (and recorded why itself)
        };
        Side side = Side::Source;
        int code = 0;
    };

    /// Told of a step whose bytes have all arrived: its offset in the piece and its length, in
    /// order and each once. False stops the move; an exception it throws passes through.
    using StepDone = std::function<bool(std::uint64_t offset, std::uint64_t length)>;

    /// `sourceStart` and `targetStart`: where the piece starts in each file.
    ByteMover(std::uint64_t stepSize, std::uint64_t sourceStart, std::uint64_t targetStart);

    /**
     * Moves exactly `length` bytes from the source's position to the target's, telling
     * `stepDone` of every step. False on a failure, when the buffer cannot be allocated, when the
     * source ends early, or when `stepDone` stops it; failure() then says which.
     */
    bool move(File& source, File& target, std::uint64_t length, const StepDone& stepDone);

    /// Why the last move() returned false.
    const Failure& failure() const { return m_failure; }

private:
    std::uint64_t stepEnd(std::uint64_t offset, std::uint64_t length) const;
    std::uint64_t kernelCallEnd(std::uint64_t offset, std::uint64_t length) const;
    bool moveThroughBuffer(File& source, File& target, std::uint64_t n);
    bool writeAll(File& target, const char* data, std::uint64_t n);
    bool fail(Failure::Side side, int code);

    std::uint64_t m_stepSize;
    bool m_aligned;
    std::unique_ptr<char[]> m_buffer;
    bool m_kernelCopy = true;
    Failure m_failure;
};

} // namespace quillo
