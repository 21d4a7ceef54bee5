#include "ByteMover.h"

#include "EngineError.h"
#include "File.h"
#include "SystemErrors.h"

#include <algorithm>
#include <limits>
#include <new>

namespace quillo {

namespace {

// One system call moves at most this much; the kernel caps a single transfer near 2 GiB anyway.
constexpr std::uint64_t kLargestCall = std::uint64_t{1} << 30;

std::size_t callSize(std::uint64_t n)
{
    return static_cast<std::size_t>(std::min(n, kLargestCall));
}

// A failing call should leave a code; a file that reports none still failed.
int codeOf(const File& file)
{
    return file.lastError() != 0 ? file.lastError() : syscode::kIoError;
}

} // namespace

ByteMover::ByteMover(std::uint64_t stepSize, std::uint64_t sourceStart, std::uint64_t targetStart)
    : m_stepSize(stepSize),
      m_aligned(sourceStart % kKernelAlignment == 0 && targetStart % kKernelAlignment == 0)
{}

bool ByteMover::move(File& source, File& target, std::uint64_t length, const StepDone& stepDone)
{
    // No step, no buffer: what an allocation of nothing would say.
    if (m_stepSize == 0)
        return length == 0 || fail(Failure::Side::Memory, syscode::kNoMemory);
    std::uint64_t moved = 0;
    std::uint64_t told = 0; // every step before it has been told
    while (moved < length) {
        if (m_kernelCopy) {
            const auto copied =
                source.copyTo(target, callSize(kernelCallEnd(moved, length) - moved));
            // Refused, stopped short, or failed: a kernel copy's error does not say which file it
            // concerns, and nothing of this call has moved, so the plain path takes over for the
            // rest of the piece. It tells a real early end or failure from a kernel that cannot
            // copy, and names the side that failed.
            if (copied <= 0) {
                m_kernelCopy = false;
                continue;
            }
            moved += static_cast<std::uint64_t>(copied);
        } else {
            const auto end = stepEnd(moved, length);
            if (!moveThroughBuffer(source, target, end - moved))
                return false;
            moved = end;
        }
        // One call may finish several steps, or none.
        for (auto end = stepEnd(told, length); told < length && end <= moved;
             end = stepEnd(told, length)) {
            if (!stepDone(told, end - told))
                return fail(Failure::Side::Stopped, 0);
            told = end;
        }
    }
    return true;
}

std::uint64_t ByteMover::stepEnd(std::uint64_t offset, std::uint64_t length) const
{
    return std::min(length, offset - offset % m_stepSize + m_stepSize);
}

// On to the next multiple of the alignment after the step's end: the step is told a little
// late, never early, and a short call puts the next one back on the grid.
std::uint64_t ByteMover::kernelCallEnd(std::uint64_t offset, std::uint64_t length) const
{
    const auto end = stepEnd(offset, length);
    if (!m_aligned || end == length)
        return end;
    const auto rest = end % kKernelAlignment;
    return std::min(length, rest == 0 ? end : end - rest + kKernelAlignment);
}

bool ByteMover::moveThroughBuffer(File& source, File& target, std::uint64_t n)
{
    if (!m_buffer) {
        if (m_stepSize > std::numeric_limits<std::size_t>::max())
            return fail(Failure::Side::Memory, syscode::kNoMemory);
        m_buffer.reset(new (std::nothrow) char[static_cast<std::size_t>(m_stepSize)]);
        if (!m_buffer)
            return fail(Failure::Side::Memory, syscode::kNoMemory);
    }
    while (n > 0) {
        const auto got = source.read(m_buffer.get(), callSize(std::min(n, m_stepSize)));
        if (got < 0)
            return fail(Failure::Side::Source, codeOf(source));
        if (got == 0)
            return fail(Failure::Side::Source, EngineError::kEndedEarly);
        if (!writeAll(target, m_buffer.get(), static_cast<std::uint64_t>(got)))
            return false;
        n -= static_cast<std::uint64_t>(got);
    }
    return true;
}

bool ByteMover::writeAll(File& target, const char* data, std::uint64_t n)
{
    while (n > 0) {
        const auto written = target.write(data, callSize(n));
        if (written <= 0)
            return fail(Failure::Side::Target, codeOf(target));
        data += written;
        n -= static_cast<std::uint64_t>(written);
    }
    return true;
}

bool ByteMover::fail(Failure::Side side, int code)
{
    m_failure = {side, code};
    return false;
}

} // namespace quillo
